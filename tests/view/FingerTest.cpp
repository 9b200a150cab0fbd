// The swipe fingers: the opponent's move plays only once its finger has
// reached the target cell, the finger then goes by itself; a hint finger
// swings over its move until the player's next move clears it.
#include "tests/view/ViewFixture.h"

#include <algorithm>

namespace turfswap::test {
namespace {

// Swapping [1, 1] and [2, 1] brings a third 5 into column 1; no run stands.
const Picture kBoard{"12341", "25134", "35213", "41521", "13432"};
constexpr Move kMove{1, 1, 2, 1};

class FingerTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartMatch(kBoard);
        view->extraWaitBetweenExpl = 0;
        Step();
    }
    // The computer plays its move: the finger first, then the move on the board.
    void OpponentMoves() {
        board->turn = manager->offlineTurn = 2;
        view->visualTurn = 2;
        BotView& bot = *outlets;
        bot.SpawnSoloFinger(kMove, false);
        ASSERT_TRUE(board->MakeMove(kMove[0], kMove[1], kMove[2], kMove[3]));
        bot.PlaySwipeSound();
    }
};

TEST_F(FingerTest, OpponentsMovePlaysOnceItsFingerReachesTheTarget) {
    OpponentMoves();
    ASSERT_EQ(view->Fingers().size(), 1u);
    EXPECT_TRUE(view->waitForFinger);
    int frames = 0;
    while (view->visualTransition == 0 && frames < 200) {
        Step();
        ++frames;
    }
    // The hand reaches the cell at 1 / 1.45 s; the first step then takes its pause frame.
    EXPECT_NEAR(frames * kFrame, 1 / 1.45f + kFrame, 1.5f * kFrame);
    EXPECT_FALSE(view->waitForFinger);
    const SoloFinger& finger = *view->Fingers().front();
    EXPECT_TRUE(finger.moveMade);
    EXPECT_NEAR(finger.Object().position.x, finger.endPos.x, 0.05f * Grid::viewLayout.gridStep);
    // It goes by itself a little later.
    while (!view->Fingers().empty() && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 1.2f / 1.45f, 1.5f * kFrame);
    EXPECT_TRUE(log.Has("deleting finger..."));
}

TEST_F(FingerTest, ClearingAnOpponentsFingerOnItsWayReleasesThePlayback) {
    OpponentMoves();
    Step(10);
    view->ClearFingers(false);
    EXPECT_TRUE(view->Fingers().empty());
    EXPECT_FALSE(view->waitForFinger);
    EXPECT_TRUE(log.Has("clearing all fingers"));
    EXPECT_LT(PlayOut(), 400);
}

TEST_F(FingerTest, HintFingerSwingsOverItsMoveUntilTheNextMoveClearsIt) {
    view->SpawnSoloFinger(kMove, true);
    EXPECT_FALSE(view->waitForFinger);
    ASSERT_EQ(view->Fingers().size(), 1u);
    const SoloFinger& finger = *view->Fingers().front();
    // A hint across a row sits left of the cells' centres.
    EXPECT_NEAR(finger.startPos.x, Shown(1, 1).x - 0.33f * Grid::viewLayout.gridStep, 1e-5f);
    float nearest = 2;
    float farthest = -1;
    for (int frame = 0; frame < 300; ++frame) {  // 5 s
        Step();
        const float along =
            (finger.Object().position.x - finger.startPos.x) / (finger.endPos.x - finger.startPos.x);
        nearest = std::min(nearest, along);
        farthest = std::max(farthest, along);
    }
    ASSERT_EQ(view->Fingers().size(), 1u);  // never goes by itself
    // Between the midpoint and half a cell beyond the target.
    EXPECT_NEAR(nearest, 0.5f, 0.01f);
    EXPECT_NEAR(farthest, 1.5f, 0.01f);
    // The player's accepted move clears the hints.
    ASSERT_TRUE(board->MakeMove(kMove[0], kMove[1], kMove[2], kMove[3]));
    EXPECT_TRUE(view->Fingers().empty());
}

TEST_F(FingerTest, OnTheMirroredBoardTheFingerShowsTheMirroredMove) {
    view->FlipVisuals();
    view->SpawnSoloFinger(kMove, false);
    const SoloFinger& finger = *view->Fingers().front();
    // Cell x shows at column width - 1 - x of the plain board: the hand moves left.
    EXPECT_GT(finger.startPos.x, finger.endPos.x);
    EXPECT_EQ(finger.moveToBeMade, kMove);
    EXPECT_TRUE(log.Has("1 1 2 1"));
}

}  // namespace
}  // namespace turfswap::test
