// Whole moves on screen with the real match controller and computer: the
// player's swipe plays out and hands the turn over, the computer answers
// behind its finger, and after every playback the view shows the board as
// it stands. A swap without combo plays out and back and keeps the turn.
#include "tests/view/ViewFixture.h"

#include "match/MatchSetup.h"
#include "opponent/BotLevels.h"
#include "opponent/BotPlayer.h"
#include "tests/support/FakeRandom.h"

namespace turfswap::test {
namespace {

// The match controller as the computer sees it, once it exists (the two refer to each other).
class LateMatch final : public BotMatch {
public:
    int32_t WinIntCond() const override { return m->WinIntCond(); }
    int32_t FreeMovesOnBot() const override { return m->FreeMovesOnBot(); }
    bool GameStarted() const override { return m->GameStarted(); }
    bool GameOver() const override { return m->GameOver(); }
    bool InBotGame() const override { return m->InBotGame(); }
    bool InFillerGame() const override { return static_cast<const MoveManager&>(*m).InFillerGame(); }
    int32_t OwnPlayerType() const override { return static_cast<const MoveManager&>(*m).OwnPlayerType(); }
    bool MakeMove(const std::array<int32_t, 4>& move) override { return m->MakeMove(move); }
    void PassTurn() override { m->PassTurn(); }
    MoveManager* m = nullptr;
};

class NoLevels final : public BotLevels {
public:
    std::optional<BotLevelRecord> LevelRecord(int32_t) const override { return std::nullopt; }
};

class MatchFlowTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The same controller, now with the computer opponent.
        Rewire([](SceneParts& parts) { parts.match = nullptr; });
        manager.reset();
        bot = std::make_unique<BotPlayer>(
            BotServices{log, random, store, scheduler, link, *outlets, botLevels});
        manager = std::make_unique<MoveManager>(MoveManagerServices{
            *board, log, store, scheduler, *outlets, screen, room, analytics, loader, levels, bot.get()});
        link.m = manager.get();
        Rewire([&](SceneParts& parts) {
            parts.match = manager.get();
            parts.bot = bot.get();
        });
        view->extraWaitBetweenExpl = 0;
    }
    void TearDown() override {
        Rewire([](SceneParts& parts) { parts.bot = nullptr; });
        ViewTest::TearDown();
        bot.reset();
    }
    // Every block visual stands on its record's cell with its colour's sprite, and every tile shows its code.
    void ExpectViewShowsTheBoard() {
        for (int32_t x = 0; x < Grid::width; ++x) {
            for (int32_t y = 0; y < Grid::heigth; ++y) {
                const BlockData& record = board->Block(x, y);
                const BlockVisual* visual = view->GetVisualById(record.id);
                ASSERT_NE(visual, nullptr);
                EXPECT_EQ(visual->targetPosition,
                          BlockManager::CellPosition(static_cast<float>(x), static_cast<float>(y), 0))
                    << x << "," << y;
                EXPECT_EQ(visual->colorType, record.colorType);
                if (record.specialType == 0) {
                    EXPECT_EQ(visual->Sprite(),
                              view->Look().typeSprites[static_cast<size_t>(record.colorType - 1)]);
                }
                EXPECT_EQ(view->targetColors[static_cast<size_t>(Grid::Index(x, y))],
                          view->TeamColor(board->Tile(x, y)));
            }
        }
    }
    // Runs frames until the view shows the player's turn again, at most `limit`.
    int UntilVisualTurn(int32_t player, int limit) {
        int frames = 0;
        while ((view->visualTurn != player || queue->queueExists() || controls->lockControls) &&
               frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    SeededRandom random{11};
    NoLevels botLevels;
    LateMatch link;
    std::unique_ptr<BotPlayer> bot;
};

TEST_F(MatchFlowTest, SwipePlaysOutTheComputerAnswersBehindItsFingerAndTheTurnComesBack) {
    StartSeededMatch(7, 2024);
    Step(60);
    const std::optional<Move> move = FirstAcceptedSwap(*board);
    ASSERT_TRUE(move);

    // The player's swipe from the move's start cell towards its end cell.
    const Vec2 from = Shown((*move)[0], (*move)[1]);
    const Vec2 to = Shown((*move)[2], (*move)[3]);
    Press(from);
    Step(2);
    MoveTo(from + (to - from) * 0.6f);
    Step(2);
    ASSERT_TRUE(queue->queueExists());
    Release(from + (to - from) * 0.6f);
    EXPECT_EQ(board->turn, 2);
    EXPECT_EQ(view->visualTurn, 1);  // the view shows the player's turn until the playback ends
    PlayOut();
    ExpectViewShowsTheBoard();

    // The computer thinks, shows its finger, and its move waits for the finger.
    UntilVisualTurn(2, 600);
    EXPECT_EQ(view->visualTurn, 2);
    int frames = 0;
    while (view->Fingers().empty() && frames < 1200) {
        Step();
        ++frames;
    }
    ASSERT_FALSE(view->Fingers().empty()) << "the computer never moved";
    EXPECT_TRUE(view->waitForFinger);
    EXPECT_EQ(view->visualTransition, 0);
    EXPECT_LT(UntilVisualTurn(1, 1200), 1200);
    EXPECT_EQ(board->turn, 1);
    EXPECT_FALSE(controls->lockControls);
    ExpectViewShowsTheBoard();
    EXPECT_TRUE(log.Has("Animations complete, skip turn change? False"));
}

TEST_F(MatchFlowTest, SwapWithoutComboShowsOutAndBackAndKeepsTheTurn) {
    const Picture colors{"12341", "25134", "35213", "41521", "13432"};
    StartMatch(colors);
    Step();
    EXPECT_FALSE(board->MakeMove(0, 0, 1, 0));
    ASSERT_EQ(queue->queueLenght(), 4);  // before, before, swapped, swapped back
    EXPECT_FLOAT_EQ(view->visualTransition, 0.99f);
    const BlockVisual& left = *view->GetVisualById(board->Block(0, 0).id);
    float farthest = 0;
    while (queue->queueExists()) {
        Step();
        farthest = std::max(farthest, left.Object().position.x - BlockManager::CellPosition(0, 0, 0).x);
    }
    EXPECT_NEAR(farthest, Grid::viewLayout.gridStep, 0.05f);  // out to the neighbour
    EXPECT_TRUE(log.Has("Animations complete, skip turn change? True"));
    Step(5);
    EXPECT_EQ(board->turn, 1);
    EXPECT_FALSE(controls->lockControls);
    EXPECT_FALSE(log.Has("Vis turn changed1 1"));
    EXPECT_FALSE(view->skipTurnChange);
    EXPECT_EQ(Colors(*board), colors);
    ExpectViewShowsTheBoard();
    Step(120);
    EXPECT_TRUE(view->Fingers().empty());  // no hints outside the tutorial

    // On the tutorial board the player is shown a hint at once.
    board->tutorial = true;
    EXPECT_FALSE(board->MakeMove(0, 0, 1, 0));
    PlayOut();
    for (int frame = 0; frame < 120 && view->Fingers().empty(); ++frame) Step();
    ASSERT_EQ(view->Fingers().size(), 1u);
    EXPECT_TRUE(view->Fingers().front()->tutorial);
    board->tutorial = false;
}

TEST_F(MatchFlowTest, TheGamesSetUpBuildsTheViewMirrorsItForTheSecondPlayerAndTheResetClearsIt) {
    MatchSetup setup(*manager, *outlets, screen, room, levels, loader, scheduler, log, bot.get());
    Rewire([&](SceneParts& parts) { parts.setup = &setup; });
    for (const bool second : {false, true}) {
        // A filler match outside any room, then the second player of a room.
        room.inRoom = room.turnManager = second;
        room.master = !second;
        ASSERT_TRUE(board->GameSetup(true, -1));
        EXPECT_EQ(view->flipped, second);
        EXPECT_EQ(Grid::viewLayout.flipped, second);
        ASSERT_EQ(view->blockVisuals.size(), 81u);
        Step(120);  // the opening pop-in
        ExpectViewShowsTheBoard();
        for (auto& block : view->blockVisuals) EXPECT_EQ(block->Object().scale, block->defScale);
        manager->ResetGame();
        EXPECT_FALSE(view->flipped);
        EXPECT_FALSE(Grid::viewLayout.flipped);
        EXPECT_TRUE(view->blockVisuals.empty());
        EXPECT_EQ(view->tileParent, nullptr);
        Step();
    }
    Rewire([](SceneParts& parts) { parts.setup = nullptr; });
}

}  // namespace
}  // namespace turfswap::test
