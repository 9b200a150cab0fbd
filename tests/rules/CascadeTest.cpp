/*
 * Plays whole moves and cascades on small drawn boards and on seeded ones, and checks what they
 * leave behind. A move runs from the swap through explosions and falls to the change of turn,
 * while a recording view and a counting match note the calls the board makes on the way. Live
 * boards refill from the shared generator; scratch boards keep their holes and leave both the
 * generator and the view alone. Expected pictures are drawn top row first, but coordinates count
 * rows from the bottom.
 */
#include "tests/support/BoardTest.h"
#include "tests/support/FakeOutlets.h"

namespace turfswap::test {
namespace {

// Counts or stores the board's calls to the view. The playing flag is the answer to QueueExists,
// so a test can pretend that a playback is still running.
class RecordingView final : public BoardView {
public:
    void AddStateToQueue(const Grid&, int32_t skipper) override {
        ++states;
        EXPECT_EQ(skipper, 0);
    }
    bool QueueExists() override { return playing; }
    void Clear() override { ++clears; }
    void ClearFingers(bool moveMade) override { fingers.push_back(moveMade); }
    void StartShowingTurnChange(bool refused) override { turnChanges.push_back(refused); }
    bool playing = false;
    int states = 0;
    int clears = 0;
    std::vector<bool> fingers;
    std::vector<bool> turnChanges;
};

class CascadeTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Rewire([&](SceneParts& parts) {
            parts.view = &view;
            parts.match = &match;
        });
    }
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // no argument, and hides the free function.
    std::optional<Move> FirstAcceptedSwap() { return test::FirstAcceptedSwap(*board); }
    RecordingView view;
    CountingMatch match;
};

TEST_F(CascadeTest, SwapWithoutComboIsUndone) {
    Draw(*board, {
                     "231",
                     "312",
                     "123",
                 });
    const std::string state = generator->GetStateAsString();
    // The swap turns the bottom row into 2 1 3. Column 1 then reads 1, 1, 3 from the bottom, a run
    // of only two, so the move is refused.
    EXPECT_FALSE(board->MakeMove(0, 0, 1, 0));
    EXPECT_EQ(Colors(*board), (Picture{
                                  "231",
                                  "312",
                                  "123",
                              }));
    EXPECT_EQ(board->turn, 1);
    EXPECT_EQ(generator->GetStateAsString(), state);  // not re-based
    EXPECT_EQ(view.fingers, std::vector<bool>{false});
    EXPECT_EQ(view.turnChanges, std::vector<bool>{true});
    EXPECT_EQ(match.winChecks, 0);
    EXPECT_FALSE(board->Block(0, 0).movedBlock);
}

TEST_F(CascadeTest, MovesWaitWhileThePlaybackRuns) {
    board->SetUpBoard(9, 12345, 0);
    const auto move = FirstAcceptedSwap();
    ASSERT_TRUE(move);
    view.playing = true;
    // Cleared so that the count below covers the refused call alone and not the set-up.
    view.states = 0;
    EXPECT_FALSE(board->MakeMove((*move)[0], (*move)[1], (*move)[2], (*move)[3]));
    EXPECT_EQ(view.states, 0);  // refused before anything is recorded
    EXPECT_TRUE(view.turnChanges.empty());
    view.playing = false;
    // The same move still works because the refusal left the board as it was.
    EXPECT_TRUE(board->MakeMove((*move)[0], (*move)[1], (*move)[2], (*move)[3]));
    EXPECT_EQ(match.winChecks, 1);
    // One cascade step gives 2 + 1 + 2 = 5 states, the least an accepted move can record.
    EXPECT_GE(view.states, 5);  // before, twice; after the swap; twice per cascade step
}

TEST_F(CascadeTest, AcceptedMoveRebasesTheGeneratorAndPassesTheTurn) {
    board->SetUpBoard(8, 4242, 0);
    // Read after SetUpBoard, so that the difference below comes from the move alone.
    const int64_t base = generator->origSeed;
    const auto move = FirstAcceptedSwap();
    ASSERT_TRUE(move);
    EXPECT_TRUE(board->MakeMove((*move)[0], (*move)[1], (*move)[2], (*move)[3]));
    EXPECT_EQ(generator->origSeed, base + 7);
    // However many draws the refill took, the move ends with the seed back on the new base and the
    // roll count at zero, so the next move's draws start from the base alone.
    EXPECT_EQ(generator->seed, generator->origSeed);
    EXPECT_EQ(generator->seedRollTimes, 0);
    EXPECT_EQ(board->turn, 2);
    EXPECT_EQ(board->EmptyCount(), 0);  // the live board refills
    EXPECT_FALSE(board->CheckIfCombosExist());
    EXPECT_EQ(match.offlineMoves, 1);
}

TEST_F(CascadeTest, FreeMovesKeepTheTurn) {
    board->SetUpBoard(9, 777, 0);
    board->turn = 2;
    match.freeMoves = 2;
    for (int n = 0; n < 2; ++n) {
        const auto move = FirstAcceptedSwap();
        ASSERT_TRUE(move);
        // On the second pass this shows that the first free move kept the turn. The second uses up
        // the last one, and the turn then goes from 2 to 1.
        EXPECT_EQ(board->turn, 2);
        ASSERT_TRUE(board->MakeMove((*move)[0], (*move)[1], (*move)[2], (*move)[3]));
    }
    EXPECT_EQ(match.freeMoves, 0);
    EXPECT_EQ(board->turn, 1);
    EXPECT_EQ(match.offlineMoves, 1);  // only once the free moves are used up
}

TEST_F(CascadeTest, LastGreyTileStartsTheLateGame) {
    Draw(*board,
         {
             "525",
             "351",
             "112",
         },
         {},
         {
             "111",
             "111",
             "000",
         });
    // The accepted swap stays on the board, and the cascade below relies on it. The bottom row
    // becomes 1 1 1, lying exactly on the three grey tiles, the last ones left.
    ASSERT_TRUE(board->DoesMoveProduceCombos(2, 0, 2, 1));
    const CascadeResult result = board->ProcessBoardEvents(true, true, true);
    EXPECT_EQ(result[2], 1);
    EXPECT_GE(result[0], 2);  // the late-game sweep is a step of its own
    EXPECT_FALSE(board->emptysExist);
    EXPECT_FALSE(board->HasEmptys());
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y) EXPECT_NE(board->Block(x, y).colorType, 5);
    // Later refills never bring the highest colour back.
    for (int32_t x = 0; x < 3; ++x) board->Block(x, 0).colorType = 0;
    board->TransformNewBlocks();
    for (int32_t x = 0; x < 3; ++x) EXPECT_NE(board->Block(x, 0).colorType, 5);
}

TEST_F(CascadeTest, ScratchCascadeCountsStepsAndLeavesHoles) {
    Grid scratch{Grid::Scratch{}};
    Draw(scratch, {
                      "2112",
                      "3331",
                  });
    const std::string state = generator->GetStateAsString();
    // The 3s explode first and the upper row drops to give 2 1 1 1. That new run explodes in the
    // second step, and the last 2 falls into column 3, leaving 2 0 0 2.
    EXPECT_EQ(scratch.ProcessBoardEvents(true, true, true), (CascadeResult{2, 0, 0}));
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "0000",
                                   "2002",
                               }));
    EXPECT_EQ(generator->GetStateAsString(), state);  // a scratch board draws nothing
    EXPECT_EQ(view.states, 0);                        // and records nothing
}

TEST_F(CascadeTest, DoubleSpecialExplodesWithoutCombo) {
    Grid scratch{Grid::Scratch{}};
    Draw(scratch,
         {
             "231",
             "312",
             "123",
         },
         {
             "...",
             "...",
             "HS.",
         });
    // No three colours line up after the swap; the two own specials alone make it valid. The
    // square bomb ends at (0, 0) and the line bomb at (1, 0), and together they clear row 0 and
    // the two left cells of row 1, the same five cells whose tiles turn to 1.
    EXPECT_TRUE(scratch.MakeMove(0, 0, 1, 0));
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "000",
                                   "001",
                                   "232",
                               }));
    EXPECT_EQ(Tiles(scratch), (Picture{
                                  "000",
                                  "110",
                                  "111",
                              }));
    EXPECT_EQ(scratch.turn, 2);
}

TEST_F(CascadeTest, FallKeepsOrderAndSendsHolesUp) {
    Grid scratch{Grid::Scratch{}};
    Draw(scratch, {
                      "10",
                      "02",
                      "30",
                      "04",
                  });
    const int32_t topId = scratch.Block(0, 3).id;
    // From the bottom, column 0 goes from 0, 3, 0, 1 to 3, 1, 0, 0, so the top block lands in row
    // 1.
    scratch.MakeBlocksFall();
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "00",
                                   "00",
                                   "12",
                                   "34",
                               }));
    EXPECT_EQ(scratch.Block(0, 1).id, topId);  // a block keeps its id as it falls
    EXPECT_EQ(scratch.Block(0, 1).positionY, 1);
}

// A tutorial whose counter the test sets by hand and the board advances through MoveMade. The
// stage stays at 0 unless a test changes it.
class ScriptedTutorial final : public BoardTutorial {
public:
    int32_t MovesMade() override { return movesMade; }
    int32_t Current() override { return current; }
    void MoveMade() override { ++movesMade; }
    int32_t movesMade = 0;
    int32_t current = 0;
};

TEST_F(CascadeTest, TutorialRowRuleAndKeptTurn) {
    ScriptedTutorial script;
    Rewire([&](SceneParts& parts) { parts.tutorial = &script; });
    const Picture colors{
        "23123",
        "31231",
        "12113",
    };
    Draw(*board, colors);
    board->tutorial = true;
    script.movesMade = 7;
    // Move 7 must touch row 1: the swap in row 0 is refused although it makes a run.
    EXPECT_FALSE(board->DoesMoveProduceCombos(0, 0, 1, 0));
    EXPECT_FALSE(board->MakeMove(0, 0, 1, 0));
    EXPECT_EQ(Colors(*board), colors);
    script.movesMade = 6;
    // The bottom row would become 2 1 1 1 3, so it is the counter and not a missing run that
    // decides between refusal and acceptance.
    EXPECT_TRUE(board->DoesMoveProduceCombos(0, 0, 1, 0));  // any other move counter: accepted
    EXPECT_EQ(Colors(*board), colors);                      // and the tutorial board is left as it was
    script.movesMade = 7;
    // Touching row 1 is accepted; before stage 2 the turn stays.
    EXPECT_TRUE(board->MakeMove(1, 0, 1, 1));
    EXPECT_EQ(script.movesMade, 8);
    EXPECT_EQ(board->turn, 1);
}

}  // namespace
}  // namespace turfswap::test
