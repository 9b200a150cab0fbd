// The player's swipe, through the engine's pointer: the threshold, the
// diagonal that asks for nothing, the mirrored board, and the moments when
// input must not count (playback, the last 0.4 s of a timed turn, a press
// held across a turn change).
#include "tests/view/ViewFixture.h"

#include <cmath>
#include <limits>

namespace turfswap::test {
namespace {

// Swapping [1, 1] and [2, 1] brings a third 5 into column 1; no run stands.
const Picture kBoard{"12341", "25134", "35213", "41521", "13432"};

class ControlsTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        engine->Audio().LoadFolder(TURFSWAP_TEST_SOUNDS_DIR);
        StartMatch(kBoard);
        view->extraWaitBetweenExpl = 0;
        Step();
    }
    // Presses and holds still until a fixed step has read the press.
    void PressPixel(Vec2 pixel) {
        engine->GetInput().BeginFrame();
        engine->GetInput().PointerPressed(pixel);
        Frame();
        Step(2);
    }
    void MovePixel(Vec2 pixel, int hold = 4) {
        engine->GetInput().BeginFrame();
        engine->GetInput().PointerMoved(pixel);
        Frame();
        Step(hold);
    }
    void ReleaseAll() {
        engine->GetInput().BeginFrame();
        engine->GetInput().PointerReleased(engine->GetInput().PointerPosition());
        Frame();
    }
    long Played() const { return engine->Audio().Played(); }
    // The board took a move (its playback is queued).
    bool Swapped() const { return queue->queueExists(); }
    // Whole pixels near the world point: on this screen (32 pixels a unit) they map to
    // world points exactly, so pointer offsets are exact.
    Vec2 WholePixel(Vec2 world) {
        const Vec2 p = Pixel(world);
        return {std::round(p.x), std::round(p.y)};
    }
};

TEST_F(ControlsTest, ASwipeIsMoreThanAThirdOfAStepAlongAnAxis) {
    ASSERT_EQ(engine->GetCamera().PixelsPerUnit(), 32);
    const Vec2 press = WholePixel(Shown(1, 1));
    // A step for which a whole number of pixels is exactly a third of it (0.33 x step).
    float moved = 0;
    float step = 0;
    for (int pixels = 10; pixels <= 13 && step == 0; ++pixels) {
        moved = static_cast<float>(pixels) / 32;
        float candidate = moved / Controls::kSwipeShare;
        for (int i = 0; i < 1000; ++i) candidate = std::nextafter(candidate, 0.0f);
        for (int i = 0; i < 2000 && step == 0; ++i, candidate = std::nextafter(candidate, 10.0f))
            if (Controls::kSwipeShare * candidate == moved) step = candidate;
    }
    ASSERT_GT(step, 0);
    Grid::viewLayout.gridStep = step;
    const Vec2 edge = press + Vec2{moved * 32, 0};

    PressPixel(press);
    EXPECT_EQ(controls->downGridPos, (Cell{1, 1}));
    MovePixel(edge);
    EXPECT_FALSE(Swapped()) << "exactly a third of a step is no swipe";
    MovePixel(edge + Vec2{1, 0});
    EXPECT_TRUE(Swapped()) << "a pixel more is";
    EXPECT_EQ(board->startPos, (Cell{1, 1}));
    EXPECT_EQ(board->endPos, (Cell{2, 1}));
}

TEST_F(ControlsTest, AScriptedDragSwipesAsAHandDoes) {
    const Vec2 press = WholePixel(Shown(1, 1));
    const Vec2 right = press + Vec2{std::round(0.5f * Grid::viewLayout.gridStep * 32), 0};
    auto at = [](Vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    };
    const InputScript script = InputScript::Parse(
        "0 down " + at(press) + "\n3 move " + at(right) + "\n8 up " + at(right) + "\n", "swipe.txt");
    EXPECT_EQ(engine->RunHeadless(10, &script, ""), 0);
    EXPECT_TRUE(Swapped());
    EXPECT_EQ(board->startPos, (Cell{1, 1}));
    EXPECT_EQ(board->endPos, (Cell{2, 1}));
}

TEST_F(ControlsTest, AnEqualDiagonalAsksForNoMoveButStillSounds) {
    const Vec2 press = WholePixel(Shown(1, 1));
    const Vec2 corner = press + Vec2{20, -20};  // right and up by the same world distance
    const long played = Played();
    PressPixel(press);
    MovePixel(corner);
    const Vec2 d = controls->mousePos - controls->downMousePos;
    ASSERT_EQ(d.x, d.y);
    ASSERT_GT(d.x, Controls::kSwipeShare * Grid::viewLayout.gridStep);
    EXPECT_FALSE(Swapped());
    EXPECT_EQ(Colors(*board), kBoard);
    if (engine->Audio().IsOpen()) {
        EXPECT_GT(Played(), played);  // every fixed step while held
    }
}

TEST_F(ControlsTest, OnTheMirroredBoardAPressPicksTheShownCellAndRightAsksForTheColumnBefore) {
    view->FlipVisuals();
    view->LinkVisualsToCurrentState(false);
    const Vec2 press = Pixel(Shown(2, 1));  // where the mirrored board shows [2, 1]
    PressPixel(press);
    EXPECT_EQ(controls->downGridPos, (Cell{2, 1}));
    MovePixel(press + Vec2{0.5f * Grid::viewLayout.gridStep * engine->GetCamera().PixelsPerUnit(), 0});
    EXPECT_LT(controls->mouseDelta.x, 0);  // right on screen is left on the board
    ASSERT_TRUE(queue->queueExists());     // [2, 1] swapped with [1, 1]: the 5 joined column 1
    EXPECT_EQ(board->startPos, (Cell{2, 1}));
    EXPECT_EQ(board->endPos, (Cell{1, 1}));
}

TEST_F(ControlsTest, NothingCountsWhileAMoveIsPlaying) {
    // A swap without combo plays out and back and keeps the turn.
    EXPECT_FALSE(board->MakeMove(0, 0, 1, 0));
    ASSERT_TRUE(queue->queueExists());
    ASSERT_EQ(board->turn, 1);
    const Vec2 press = Pixel(Shown(3, 3));
    controls->upGridPos = {-1, -1};
    const long played = Played();
    PressPixel(press);
    BlockVisual* pressed = controls->downBlock;
    MovePixel(press + Vec2{0, -0.6f * Grid::viewLayout.gridStep * engine->GetCamera().PixelsPerUnit()}, 1);
    EXPECT_EQ(controls->upGridPos, (Cell{-1, -1}));  // no swipe was read
    EXPECT_EQ(Played(), played);
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->Object().position, pressed->targetPosition);  // no slide preview
}

TEST_F(ControlsTest, TheLastFourTenthsOfATimedTurnRefuseMoves) {
    manager->isOnline = true;  // a filler match: a 30 s turn counted here
    for (const auto& [left, moves] : {std::pair{0.35f, false}, std::pair{0.6f, true}}) {
        manager->fillerTurnTimeLeft = left;
        const Vec2 press = Pixel(Shown(1, 1));
        PressPixel(press);
        MovePixel(press + Vec2{0.5f * Grid::viewLayout.gridStep * engine->GetCamera().PixelsPerUnit(), 0}, 2);
        EXPECT_EQ(Swapped(), moves) << left << " s left";
        ReleaseAll();
    }
}

TEST_F(ControlsTest, APressHeldAcrossATurnChangeNeverMoves) {
    const Vec2 press = Pixel(Shown(1, 1));
    const Vec2 right =
        press + Vec2{0.5f * Grid::viewLayout.gridStep * engine->GetCamera().PixelsPerUnit(), 0};
    PressPixel(press);
    manager->VisualTurnChanged();  // shown while the pointer is held
    EXPECT_EQ(controls->mouseDownOnTurn, -1);
    MovePixel(right);
    EXPECT_FALSE(Swapped());
    ReleaseAll();
    // A fresh press does.
    PressPixel(press);
    MovePixel(right);
    EXPECT_TRUE(Swapped());
}

TEST_F(ControlsTest, LockedControlsAndTheTurnNoticeIgnoreThePointer) {
    const Vec2 press = Pixel(Shown(1, 1));
    const Vec2 right =
        press + Vec2{0.5f * Grid::viewLayout.gridStep * engine->GetCamera().PixelsPerUnit(), 0};
    for (int blocked = 0; blocked < 2; ++blocked) {
        controls->lockControls = blocked == 0;
        screen.noticeShowing = blocked == 1;
        PressPixel(press);
        MovePixel(right);
        EXPECT_FALSE(Swapped()) << (blocked == 0 ? "locked" : "notice");
        ReleaseAll();
    }
}

}  // namespace
}  // namespace turfswap::test
