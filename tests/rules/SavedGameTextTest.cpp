/*
 * Checks that a match survives being written to text and read back. Build joins five parts with
 * colons: the turn, the winIntCond number, the generator's state, the blocks and the tiles. Load
 * puts them back into the board, the caller's number and the generator. Comparing two Build texts
 * therefore compares all of that state at once. How many cells a text fills depends on the
 * class-wide Grid size, which has to match the arrays of the board.
 */
#include "rules/SavedGameText.h"
#include "tests/support/BoardTest.h"

#include <algorithm>

namespace turfswap::test {
namespace {

class SavedGameTextTest : public BoardTest {};

// Cells are listed column by column, each from the bottom up. The tiles 0,1,2,0 are (0, 0), (0,
// 1), (1, 0) and (1, 1), which a picture, top row first, shows as "10" over "02".
constexpr const char* kShapeExample =
    "1:30:1406932606,12345,1,:2,0,0,0,0,0,0,0;3,0,0,1,0,0,0,1;4,0,0,2,0,0,1,0;1,3,2,3,0,0,1,1:0,1,2,0";

TEST_F(SavedGameTextTest, ShapeExampleReadsAndWritesBack) {
    Draw(*board, {
                     "11",
                     "11",
                 });
    // The turn and winIntCond start at values the text does not hold, so the checks below can only
    // pass if Load wrote them.
    board->turn = 2;
    int32_t winIntCond = 0;
    SavedGameText::Load(kShapeExample, *board, winIntCond, *generator);
    EXPECT_EQ(board->turn, 1);
    EXPECT_EQ(winIntCond, 30);
    EXPECT_EQ(generator->GetStateAsString(), "1406932606,12345,1,");
    const BlockData& bomb = board->Block(1, 1);
    EXPECT_EQ(bomb.colorType, 1);
    EXPECT_EQ(bomb.specialType, kSpecialLineBomb);
    EXPECT_EQ(bomb.blockOwner, 2);
    EXPECT_FALSE(bomb.isHorizontal);
    EXPECT_EQ(Tiles(*board), (Picture{
                                 "10",
                                 "02",
                             }));
    EXPECT_EQ(SavedGameText::Build(*board, winIntCond, *generator), kShapeExample);
}

TEST_F(SavedGameTextTest, ResumedMatchRefillsAsIfNeverLeft) {
    board->SetUpBoard(9, 31337, 0);
    for (int n = 0; n < 6; ++n) {
        const auto move = FirstAcceptedSwap(*board);
        ASSERT_TRUE(move);
        ASSERT_TRUE(board->MakeMove((*move)[0], (*move)[1], (*move)[2], (*move)[3]));
    }
    const std::string saved = SavedGameText::Build(*board, 77, *generator);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), ':'), 4);
    EXPECT_NE(saved.find(",:"), std::string::npos);  // the generator part ends with a comma
    // The same move is played twice from the saved point: here on the live match, and later on the
    // resumed one. Both must end in the same text, generator state included, so a refill that drew
    // differently would show.
    const auto next = FirstAcceptedSwap(*board);
    ASSERT_TRUE(next);
    ASSERT_TRUE(board->MakeMove((*next)[0], (*next)[1], (*next)[2], (*next)[3]));
    const std::string expected = SavedGameText::Build(*board, 77, *generator);

    // Scramble the live state, resume from the text and make the same move.
    generator->SetSeed(1);
    board->turn = board->turn == 1 ? 2 : 1;
    board->SetUpBoard(9, 999, 0);
    int32_t winIntCond = 0;
    SavedGameText::Load(saved, *board, winIntCond, *generator);
    EXPECT_EQ(SavedGameText::Build(*board, winIntCond, *generator), saved);
    ASSERT_TRUE(board->MakeMove((*next)[0], (*next)[1], (*next)[2], (*next)[3]));
    EXPECT_EQ(SavedGameText::Build(*board, winIntCond, *generator), expected);
}

TEST_F(SavedGameTextTest, LastEntryAlwaysGoesToTheLastCell) {
    Draw(*board, {
                     "11",
                     "11",
                 });
    // Two entries for four cells: the first fills (0, 0), the last jumps to (1, 1), and the cells
    // between keep what was drawn.
    SavedGameText::SetBlocksFromString("2,0,0,0,0,0,0,0;5,0,0,9,0,0,1,1", *board);
    EXPECT_EQ(board->Block(0, 0).colorType, 2);
    EXPECT_EQ(board->Block(1, 1).colorType, 5);
    EXPECT_EQ(board->Block(0, 1).colorType, 1);
    SavedGameText::SetTilesFromString("1,2,x,1,2,2,2,4",
                                      *board);  // too many: the rest is dropped, the last goes last
    EXPECT_EQ(Tiles(*board), (Picture{
                                 "24",
                                 "10",
                             }));
}

TEST_F(SavedGameTextTest, BoardOfAnotherSizeIsLeftAlone) {
    Draw(*board, {"12", "21"});
    Grid::width = Grid::heigth = 9;  // another board changed the class-wide size
    int32_t winIntCond = 0;
    SavedGameText::Load(kShapeExample, *board, winIntCond, *generator);
    EXPECT_EQ(winIntCond, 30);
    EXPECT_EQ(SavedGameText::GetBlockDataAsString(*board), "");
    // The size is shared by every Grid, so it goes back to 2 before the board is read as a picture
    // again.
    Grid::width = Grid::heigth = 2;
    EXPECT_EQ(Colors(*board), (Picture{"12", "21"}));
}

}  // namespace
}  // namespace turfswap::test
