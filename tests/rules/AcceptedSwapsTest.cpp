// The list of swaps the rules accept: what the tools and benchmarks pick
// their moves from, so its order and its refusals are part of their results.
#include "tests/support/BoardTest.h"

namespace turfswap::test {
namespace {

class AcceptedSwapsTest : public BoardTest {
protected:
    // Runs one swap away in both directions, an opponent's special inside two of
    // them, and two own specials side by side (player 1's S and H; s is player 2's).
    void SetUp() override {
        BoardTest::SetUp();
        Draw(*board,
             {
                 "2143",
                 "1215",
                 "3114",
             },
             {
                 "....",
                 "...H",
                 "..sS",
             });
    }
};

TEST_F(AcceptedSwapsTest, ListedInScanOrderRightBeforeUp) {
    board->turn = 1;
    const std::vector<Move> expected = {
        {0, 1, 1, 1},  // the column above [1, 0] becomes 1 1 1; x outer, so before [1, 0] upwards
        {1, 0, 1, 1},  // the middle row becomes 1 1 1
        {1, 1, 2, 1},  // both swaps of [1, 1] are accepted: the one to the right first
        {1, 1, 1, 2}, {3, 0, 3, 1},  // two own specials: accepted without a run
    };
    EXPECT_EQ(board->AcceptedSwaps(), expected);
}

TEST_F(AcceptedSwapsTest, RunsThroughTheOpponentsSpecialAreRefusedUntilItsOwnerMoves) {
    // For player 1, [0, 0] upwards and [1, 2] to the right line up three 1s
    // through player 2's special, and S and H are not player 2's to swap.
    board->turn = 2;
    const std::vector<Move> expected = {
        {0, 0, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 2, 1}, {1, 1, 1, 2}, {1, 2, 2, 2},
    };
    EXPECT_EQ(board->AcceptedSwaps(), expected);
}

TEST_F(AcceptedSwapsTest, TheBoardIsLeftAsItWas) {
    const Picture colors = Colors(*board);
    board->turn = 1;
    ASSERT_FALSE(board->AcceptedSwaps().empty());
    EXPECT_EQ(Colors(*board), colors);
    EXPECT_EQ(board->Block(2, 0).blockOwner, 2);
    EXPECT_EQ(board->Block(3, 1).specialType, kSpecialLineBomb);
    EXPECT_FALSE(board->Block(1, 0).movedBlock);
    EXPECT_TRUE(board->IsLive());
}

TEST_F(AcceptedSwapsTest, AQuietBoardWithNoRunToMakeHasNone) {
    Draw(*board, {
                     "123",
                     "231",
                     "312",
                 });
    EXPECT_TRUE(board->AcceptedSwaps().empty());
}

}  // namespace
}  // namespace turfswap::test
