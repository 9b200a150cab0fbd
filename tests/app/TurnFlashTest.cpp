// The white wave over the board at every visible turn change, as the match
// on screen runs it: the turn lights' animation starts it, from the top left
// when the player is to move and from the bottom left when the computer is,
// and a board whose match is over stays still.
#include "tests/app/MenusGame.h"
#include "tests/support/EngineInput.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

const std::filesystem::path kAssets = TURFSWAP_TEST_ASSETS_DIR;

// The block visual standing nearest the board's top-left or bottom-left corner, and its flash.
float CornerFlash(BlockManager& view, bool top) {
    const BlockVisual* best = nullptr;
    for (auto& b : view.blockVisuals) {
        const Vec2 at = b->Object().WorldPosition();
        if (!best) {
            best = b.get();
            continue;
        }
        const Vec2 was = best->Object().WorldPosition();
        if (at.x + (top ? -at.y : at.y) < was.x + (top ? -was.y : was.y)) best = b.get();
    }
    return best ? best->whiteFlash : 0;
}

TEST(TurnFlash, EveryVisibleTurnChangeWavesOverTheBoardFromTheMoversSide) {
    MenusGame game;
    game.Open(kAssets, 270, 480, MatchSceneOptions{.autoplay = true}, false);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Engine& engine = *game.engine;
    MatchScene& match = game.campaign->Match();
    BlockManager& view = match.View();

    // Before any match the lights' hook leaves the board alone.
    match.Effects().FlashHook();
    ASSERT_TRUE(match.StartLevel(0));
    // The opening turn is the player's: the wave sweeps in from the top left.
    bool topFirst = false, bottomFirst = false;
    int32_t shownTurn = 0;
    for (int frame = 0; frame < 60 * 40 && !(topFirst && bottomFirst); ++frame) {
        StepFrames(engine);
        const float top = CornerFlash(view, true), bottom = CornerFlash(view, false);
        shownTurn = view.visualTurn;
        // A running wave: its start corner has the least of it left.
        if (top > 0.05f && bottom > top + 0.5f) topFirst |= shownTurn == 1;
        if (bottom > 0.05f && top > bottom + 0.5f) bottomFirst |= shownTurn == 2;
        if (match.Manager().gameOver) break;
    }
    EXPECT_TRUE(topFirst) << "no wave from the top left on the player's turn";
    EXPECT_TRUE(bottomFirst) << "no wave from the bottom left on the computer's turn";

    // Once the match is over the lights may still play, but the board stays as it is.
    match.Manager().gameOver = true;
    for (auto& b : view.blockVisuals) b->whiteFlash = 0;
    match.Effects().FlashHook();
    for (auto& b : view.blockVisuals) EXPECT_EQ(b->whiteFlash, 0);
}

}  // namespace
}  // namespace turfswap::test
