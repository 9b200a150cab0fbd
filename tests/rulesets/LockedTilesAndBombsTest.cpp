// Rule set 2 (exploding cells lock the mover's tile) and rule set 4 (square
// bombs in the refills, and square bombs that hit 5 x 5).
#include "tests/rulesets/RuleSetFixture.h"

#include <algorithm>

namespace turfswap::test {
namespace {

class LockedTilesAndBombsTest : public RuleSetTest {
protected:
    // A grid apart from the fixture's live `board`, on which the tests call single steps such as
    // ExplodeCombos and look at the result before anything falls or refills.
    Grid scratch{Grid::Scratch{}};
};

TEST_F(LockedTilesAndBombsTest, LockedTilesTakeTheOpponentsGroundFarFromTheMoversAndTheFormedSpecialsCell) {
    struct Case {
        int32_t ruleSet;
        Picture tiles;
    };
    for (const Case& c :
         {Case{CustomRules::kLockedTiles, {"22222", "11112"}}, Case{-1, {"22222", "22222"}}}) {
        SCOPED_TRACE(c.ruleSet);
        // Swapping (2, 0) with (2, 1) makes the bottom row 11112, a run of four on ground that
        // belongs wholly to player 2. With locked tiles its four cells turn to 1; without the rule
        // they stay 2.
        Draw(scratch,
             {
                 "23132",
                 "11412",
             },
             {}, {"22222", "22222"});
        scratch.ruleSet = c.ruleSet;
        ASSERT_TRUE(scratch.DoesMoveProduceCombos(2, 0, 2, 1));
        // Inside the step the tiles are already locked (1), not fresh (3).
        ASSERT_TRUE(scratch.ExplodeCombos(true, true));
        EXPECT_EQ(Tiles(scratch), c.tiles);
        EXPECT_EQ(scratch.Block(2, 0).specialType, kSpecialLineBomb);  // the run of four's special
    }
}

TEST_F(LockedTilesAndBombsTest, WideSquareBombTargetsAreTheOnBoardCellsOfItsFiveByFiveSquareInScanOrder) {
    Draw(scratch, {"11111", "11111", "11111", "11111", "11111"});
    scratch.ruleSet = CustomRules::kSquareBombs;
    // The 5 x 5 square around (0, 0) reaches from -2 to 2 on both axes; cutting off the negative
    // part leaves 3 x 3 cells, listed column by column. The ordinary 3 x 3 square leaves 2 x 2.
    EXPECT_EQ(scratch.GetSquareExplosionTargets(0, 0),
              (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(scratch.GetSquareExplosionTargets(2, 2).size(), 25u);
    scratch.ruleSet = -1;
    EXPECT_EQ(scratch.GetSquareExplosionTargets(0, 0), (std::vector<Cell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
}

TEST_F(LockedTilesAndBombsTest, SquareBombFiredInACornerClearsItsFiveByFiveSquareOnTheBoard) {
    struct Case {
        int32_t ruleSet;
        Picture colors;
    };
    // The bomb at (0, 0) goes off as part of the run 111. At 5 x 5 it empties columns 0 to 2 of
    // the lowest three rows. At 3 x 3 it reaches columns 0 and 1 of two rows, and the run itself
    // empties (2, 0).
    for (const Case& c : {Case{CustomRules::kSquareBombs, {"23232", "00023", "00032", "00023"}},
                          Case{-1, {"23232", "32323", "00232", "00023"}}}) {
        SCOPED_TRACE(c.ruleSet);
        Draw(scratch,
             {
                 "23232",
                 "32323",
                 "23232",
                 "11123",
             },
             {
                 ".....",
                 ".....",
                 ".....",
                 "S....",
             });
        scratch.ruleSet = c.ruleSet;
        ASSERT_TRUE(scratch.ExplodeCombos(false, true));
        EXPECT_EQ(Colors(scratch), c.colors);
    }
}

TEST_F(LockedTilesAndBombsTest, RefilledBlockBecomesASquareBombOfTheDrawnPlayerBelowThreePercent) {
    struct Case {
        float draw;
        bool bomb;
    };
    // The draws sit on both sides of the threshold: 0.0299 makes a bomb, while 0.03 itself does
    // not.
    for (const Case& c : {Case{0.0f, true}, Case{0.0299f, true}, Case{0.03f, false}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.draw);
        scratch.ruleSet = CustomRules::kSquareBombs;
        BlockData block;
        block.colorType = 3;
        random.floats = {c.draw};
        random.ints = {2};
        random.intDraws = 0;
        CustomRules::NewBlockCreated(block, scratch);
        EXPECT_EQ(block.specialType, c.bomb ? kSpecialSquareBomb : kSpecialNone);
        EXPECT_EQ(block.blockOwner, c.bomb ? 2 : 0);
        EXPECT_EQ(random.intDraws, c.bomb ? 1 : 0);  // the owner is drawn only for a bomb
    }
    // Other rule sets draw nothing.
    scratch.ruleSet = -1;
    BlockData block;
    // The loop above has already used float draws and never resets their count, so the check
    // compares against the count at this point.
    const int before = random.floatDraws;
    CustomRules::NewBlockCreated(block, scratch);
    EXPECT_EQ(random.floatDraws, before);
}

TEST_F(LockedTilesAndBombsTest, OpponentsRefilledSquareBombCannotBeMatchedByTheMover) {
    // The lower-case s makes the right-hand 3 a square bomb of player 2, so the row is a run of
    // three on player 2's turn and no combo on player 1's.
    Draw(scratch, {"333"}, {"..s"});
    scratch.turn = 1;
    EXPECT_FALSE(scratch.CheckIfCombosExist());
    scratch.turn = 2;
    EXPECT_TRUE(scratch.CheckIfCombosExist());
}

TEST_F(LockedTilesAndBombsTest, LiveRefillsDrawTheSameColoursFromTheSharedGeneratorWithSquareBombs) {
    // The top row has three empty cells, at x = 0, 1 and 4, so three of the five scripted draws
    // are used and three bombs are expected in row 2.
    const Picture colors = {"00120", "31231", "12312"};
    random.floats = std::deque<float>(5, 0.0f);  // every refilled block a bomb ...
    random.ints = std::deque<int32_t>(5, 2);     // ... of player 2
    Draw(*board, colors);
    board->ruleSet = CustomRules::kSquareBombs;
    board->TransformNewBlocks();
    const Picture withBombs = Colors(*board);
    const std::string stateWithBombs = generator->GetStateAsString();
    int bombs = 0;
    for (int32_t x = 0; x < Grid::width; ++x) {
        if (board->Block(x, 2).specialType != kSpecialSquareBomb) continue;
        ++bombs;
        EXPECT_EQ(board->Block(x, 2).blockOwner, 2);
    }
    EXPECT_EQ(bombs, 3);

    // The second pass needs the same seed and the same empty cells as the first. Equal colours and
    // equal generator state then prove that the bomb draws come from the platform source and leave
    // the shared generator's sequence alone.
    generator->SetSeed(12345);
    Draw(*board, colors);
    board->ruleSet = -1;
    board->TransformNewBlocks();
    EXPECT_EQ(Colors(*board), withBombs);
    EXPECT_EQ(generator->GetStateAsString(), stateWithBombs);
}

}  // namespace
}  // namespace turfswap::test
