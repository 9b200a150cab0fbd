// The strict reader of the saved-game text: a whole text loads every part,
// a damaged one is refused with what was wrong and changes nothing.
#include "rules/SavedGameText.h"
#include "rules/SavedPosition.h"
#include "tests/rules/DamagedSavedGames.h"
#include "tests/support/BoardTest.h"

namespace turfswap::test {
namespace {

class SavedPositionTest : public BoardTest {
protected:
    std::string Position(int32_t winIntCond) const {
        return SavedGameText::Build(*board, winIntCond, *generator);
    }
};

TEST_F(SavedPositionTest, AWholeTextLoadsEveryPart) {
    board->SetUpBoard(3, 99, 0);
    // A position after a move: coloured tiles and player 2 on turn.
    const auto swap = FirstAcceptedSwap(*board);
    ASSERT_TRUE(swap && board->MakeMove((*swap)[0], (*swap)[1], (*swap)[2], (*swap)[3]));
    ASSERT_EQ(board->turn, 2);
    ASSERT_LT(board->DarkCount(), 9);
    const std::string whole = Position(11);
    board->SetUpBoard(3, 12, 0);
    int32_t winIntCond = 40;
    EXPECT_EQ(SavedPosition::Check(whole, 3, 3), std::nullopt);
    EXPECT_EQ(SavedPosition::Load(whole, *board, winIntCond, *generator), std::nullopt);
    EXPECT_EQ(winIntCond, 11);
    EXPECT_EQ(Position(winIntCond), whole);
}

TEST_F(SavedPositionTest, ADamagedTextIsRefusedWithWhatWasWrongAndChangesNothing) {
    board->SetUpBoard(3, 99, 0);
    const std::string whole = Position(13);
    // Something else is on the board when the damaged text is read.
    board->SetUpBoard(3, 12, 0);
    const std::string before = Position(40);
    ASSERT_NE(before, whole);
    for (const DamagedSavedGame& c : DamagedSavedGames(whole)) {
        SCOPED_TRACE(c.damage);
        const auto checked = SavedPosition::Check(c.text, 3, 3);
        ASSERT_TRUE(checked.has_value());
        EXPECT_NE(checked->find(c.message), std::string::npos) << *checked;
        int32_t winIntCond = 40;
        EXPECT_EQ(SavedPosition::Load(c.text, *board, winIntCond, *generator), checked);
        EXPECT_EQ(winIntCond, 40);
        EXPECT_EQ(Position(winIntCond), before);
    }
}

TEST_F(SavedPositionTest, ATextIsReadForTheBoardItIsMeantFor) {
    board->SetUpBoard(3, 99, 0);
    const std::string small = Position(13);
    EXPECT_EQ(SavedPosition::Check(small, 4, 4), "9 cells for a board of 16");
    EXPECT_EQ(SavedPosition::Check(small, 0, 3), "there is no board to load into");

    // A board whose arrays predate a size change holds nothing to load into.
    Grid::width = Grid::heigth = 4;
    int32_t winIntCond = 40;
    EXPECT_EQ(SavedPosition::Load(small, *board, winIntCond, *generator), "there is no board to load into");
    board->CreateBlocks();
    board->CreateTileGrid();
    EXPECT_EQ(SavedPosition::Load(small, *board, winIntCond, *generator), "9 cells for a board of 16");
    EXPECT_EQ(winIntCond, 40);
}

}  // namespace
}  // namespace turfswap::test
