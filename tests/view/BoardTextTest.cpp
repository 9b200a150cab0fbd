// The board texts of saved games, as the view offers them: the live board's
// cells and tiles written and read back with the rules' own text code.
#include "tests/view/ViewFixture.h"

#include "rules/SavedGameText.h"

namespace turfswap::test {
namespace {

class BoardTextTest : public ViewTest {};

TEST_F(BoardTextTest, BlocksAndTilesRoundTripThroughTheirTexts) {
    StartMatch({"123", "312", "231"}, {"...", ".h.", "..."}, {"120", "000", "021"});
    const std::string blocks = view->GetBlockDataAsString();
    const std::string tiles = view->GetTileDataAsString();
    EXPECT_EQ(blocks, SavedGameText::GetBlockDataAsString(*board));
    EXPECT_EQ(tiles, "0,0,1,2,0,2,1,0,0");  // column by column from [0, 0]
    Draw(*board, {"555", "444", "333"});
    view->SetBlocksFromString(blocks);
    view->SetTilesFromString(tiles);
    EXPECT_EQ(Colors(*board), (Picture{"123", "312", "231"}));
    EXPECT_EQ(Tiles(*board), (Picture{"120", "000", "021"}));
    EXPECT_EQ(board->Block(1, 1).specialType, kSpecialLineBomb);
    EXPECT_EQ(board->Block(1, 1).blockOwner, 2);
}

}  // namespace
}  // namespace turfswap::test
