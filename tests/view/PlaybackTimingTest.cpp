// The timing of a move on screen, on states recorded by hand: the step
// factors and the faster first transition, the pauses of special explosions,
// the wait before the result, the blink of the last grey tiles, the
// characters' reactions to gains and the colouring bar's lightning.
#include "tests/view/ViewFixture.h"

#include "platform/engine/SpriteRenderer.h"

#include <cmath>
#include <functional>

namespace turfswap::test {
namespace {

// No run stands, and one swap makes one: the match goes on after every turn change.
const Picture kQuiet{"1234", "2341", "1121", "3412"};
const Picture kHalfOwned{"1122", "1122", "1122", "1122"};

class PlaybackTimingTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        engine->Audio().LoadFolder(TURFSWAP_TEST_SOUNDS_DIR);
        StartMatch(kQuiet, {}, kHalfOwned);
        view->extraWaitBetweenExpl = 0;  // the timings below are exact without the data's pause
        Step();                          // an idle frame
    }
    // Records the live board as the next state after a change; every state shows
    // another colour at [0, 0], so none is a duplicate of the one before.
    void Record(const std::function<void(Grid&)>& change = {}) {
        BlockData& corner = board->Block(0, 0);
        corner.colorType = corner.colorType == 1 ? 2 : 1;
        if (change) change(*board);
        queue->AddStateToQueue(*board);
        board->ResetVisualHelpers();
    }
    struct Transition {
        float rate = 0;  // transition per second while advancing
        int waited = 0;  // frames before it started to advance
    };
    // Plays the queue out, one entry per transition shown.
    std::vector<Transition> Play() {
        std::vector<Transition> out(1);
        int length = queue->queueLenght();
        float last = view->visualTransition;
        for (int frame = 0; frame < 5000 && queue->queueExists(); ++frame) {
            Step();
            if (queue->queueLenght() != length || !queue->queueExists()) {
                length = queue->queueLenght();
                if (queue->queueExists()) out.emplace_back();
                last = view->visualTransition;
                continue;
            }
            const float delta = view->visualTransition - last;
            last = view->visualTransition;
            if (delta <= 0 && out.back().rate == 0) ++out.back().waited;
            if (delta > 0 && out.back().rate == 0) out.back().rate = delta / kFrame;
        }
        return out;
    }
    bool Blinking() const {
        for (size_t i = 0; i < board->tileTypes.size(); ++i) {
            const Color c = view->tileRenderers[i]->color;
            if (board->tileTypes[i] == kTileGrey && c.r == 1 && c.g == 0.92f && c.b == 0.016f) return true;
        }
        return false;
    }
};

TEST_F(PlaybackTimingTest, StepFactorsFollowTheStateAndTheFirstTransitionIsFaster) {
    Record();                                               // before
    Record();                                               // swapped
    Record([](Grid& g) { g.Block(2, 3).fallAmount = 1; });  // a step with a falling block
    Record();                                               // a step without falls
    Record();                                               // three states left: still a plain step
    Record();                                               // the last two run fast
    const float speed = BlockManager::defAnimSpeed;
    const std::vector<float> expected{5.55f * speed * 1.5f, 2.8f * speed, speed, speed,
                                      5.55f * speed,        5.55f * speed};
    const std::vector<Transition> shown = Play();
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(shown[i].rate, expected[i], 1e-3f) << "transition " << i;
        EXPECT_EQ(shown[i].waited, 1)
            << "transition " << i;  // the pause before each step, with no extra wait
    }
    EXPECT_TRUE(log.Has("Animations complete, skip turn change? False"));
    EXPECT_TRUE(log.Has("Vis turn changed1 1"));  // and the turn change was shown
}

TEST_F(PlaybackTimingTest, FastModeRunsEveryStepAndPauseFaster) {
    view->ToggleSpeedMode(true);
    Record();
    Record();
    Record([](Grid& g) { g.Block(2, 3).fallAmount = 1; });
    Record([](Grid& g) { g.Block(1, 1).specialExploded = kSpecialColorBlock; });
    Record();
    Record();
    const std::vector<Transition> shown = Play();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_NEAR(shown[1].rate, 2.8f * BlockManager::kFastAnimSpeed, 1e-3f);  // falling
    EXPECT_NEAR(shown[3].rate, BlockManager::kFastAnimSpeed, 1e-3f);         // plain
    // The colour block's state waits 1 / 5 s plus its own share.
    const float pause = 1 / BlockManager::kFastSpecSpeed + 0.075f;
    EXPECT_NEAR(shown[2].waited, static_cast<int>(std::floor(pause / kFrame)) + 1, 1);
    view->ToggleSpeedMode(false);
    EXPECT_EQ(view->animSpeed, BlockManager::defAnimSpeed);
    EXPECT_EQ(view->specialsSpeed, BlockManager::defSpecSpeed);
}

TEST_F(PlaybackTimingTest, SpecialExplosionsPauseByTheirKindAndFiveOrMoreDoNot) {
    struct Case {
        int32_t special;
        float pause;  // seconds before the state showing it starts to play
    };
    const float speed = BlockManager::defSpecSpeed;
    const Case cases[] = {{1, 1 / speed + 0.075f},
                          {2, 1 / speed - 0.12f},
                          {3, 1 / speed - 0.15f},
                          {4, 1 / speed},
                          {5, 0},
                          {7, 0}};
    for (const Case& c : cases) {
        Record();
        Record();
        Record([&](Grid& g) { g.Block(1, 1).specialExploded = c.special; });
        Record();
        const std::vector<Transition> shown = Play();
        ASSERT_GE(shown.size(), 2u);
        // The normal pause is one frame; a special's pause runs until it is below 0.
        const int frames = c.pause > 0 ? static_cast<int>(std::floor(c.pause / kFrame)) + 1 : 1;
        EXPECT_NEAR(shown[1].waited, frames, 1) << "special " << c.special;
        EXPECT_NEAR(shown[1].waited * kFrame, std::max(c.pause, kFrame), kFrame * 1.01f)
            << "special " << c.special;
        if (c.special < 5) {
            EXPECT_NEAR(PlaybackDriver::SpecialPause(c.special, speed), c.pause, 1e-6f);
        }
        Step(100);  // the turn change
    }
}

TEST_F(PlaybackTimingTest, ResultOpensAfterTheLastStepWaits) {
    engine->Clock().timeScale = 0.5f;  // the wait counts unscaled time
    for (const auto& [tutorial, seconds] : {std::pair{false, 0.9f}, std::pair{true, 0.1f}}) {
        screen.results.clear();
        board->tutorial = tutorial;
        manager->gameOver = true;
        view->didWonnered = !tutorial;
        Record();
        Record();
        Play();
        int frames = 0;
        while (screen.results.empty() && frames < 200) {
            Step();
            ++frames;
        }
        ASSERT_EQ(screen.results.size(), 1u) << seconds;
        EXPECT_EQ(screen.results.front(), !tutorial);
        EXPECT_NEAR(frames * kFrame, seconds, 1.5f * kFrame) << seconds;
    }
    board->tutorial = false;
    engine->Clock().timeScale = 1;
}

TEST_F(PlaybackTimingTest, LastGreyTilesBlinkWhileIdleOnlyWhenOneToThreeAreLeft) {
    for (int grey = 1; grey <= 4; ++grey) {
        Draw(*board, kQuiet, {}, kHalfOwned);
        for (int i = 0; i < grey; ++i) board->Tile(i, 0) = kTileGrey;
        view->UpdateTileVisuals(false);
        view->lastEmptyFlash = 0;
        int blinks = 0;
        for (int frame = 0; frame < 200; ++frame) {  // 3.33 s
            Step();
            blinks += Blinking() ? 1 : 0;
        }
        EXPECT_EQ(blinks, grey <= 3 ? 2 : 0) << grey << " grey tiles";
    }
    // During a playback of more than 1.6 s no tile blinks.
    Draw(*board, kQuiet, {}, kHalfOwned);
    board->Tile(0, 0) = kTileGrey;
    view->UpdateTileVisuals(false);
    view->lastEmptyFlash = 1.5f;
    for (int i = 0; i < 5; ++i) Record();
    bool blinked = false;
    for (int frame = 0; frame < 240 && queue->queueExists(); ++frame) {
        Step();
        blinked = blinked || Blinking();
    }
    EXPECT_FALSE(blinked);
}

TEST_F(PlaybackTimingTest, GainsMakeTheCharactersReactAndTheWinReactionPlaysOnce) {
    const long played = engine->Audio().Played();
    board->Tile(0, 0) = board->Tile(3, 3) = kTileGrey;
    Record();
    Record();
    Record([](Grid& g) {
        g.Tile(0, 0) = 3;  // both players colour a grey tile
        g.Tile(3, 3) = 4;
    });
    Record();
    Play();
    // Player 2's gain plays first, and each gain sounds.
    EXPECT_EQ(screen.reactions, (std::vector<std::string>{"attack1", "nudge0", "attack0", "nudge1"}));
    if (engine->Audio().IsOpen()) {
        EXPECT_EQ(engine->Audio().Played() - played, 2);
    }
    Step(10);

    screen.reactions.clear();
    manager->winIntCond = 9;
    Record();
    Record([](Grid& g) { g.Tile(2, 0) = 1; });  // player 1 reaches 9 tiles
    Record([](Grid& g) { g.Tile(2, 1) = 1; });  // and gains again
    Record();
    Play();
    EXPECT_EQ(screen.reactions, (std::vector<std::string>{"win0", "lose1"}));
    EXPECT_TRUE(view->winHitDone);
}

TEST_F(PlaybackTimingTest, TakingGreyTilesStrikesTheColouringBarOnTheTakersSide) {
    board->Tile(0, 0) = board->Tile(3, 3) = kTileGrey;
    Record();
    Record();
    Record([](Grid& g) { g.Tile(0, 0) = 3; });  // the local player takes a grey tile
    Record([](Grid& g) {
        g.Tile(3, 3) = 4;  // the opponent takes one with a bomb
        g.Block(1, 1).specialExploded = kSpecialSquareBomb;
    });
    Record([](Grid& g) { g.Tile(0, 1) = 4; });  // an owned tile changes hands: no grey taken
    Record();
    Play();
    EXPECT_EQ(screen.lightnings, (std::vector<std::pair<int32_t, bool>>{{1, false}, {2, true}}));
}

}  // namespace
}  // namespace turfswap::test
