// Falls on random boards against the rules' own description of a fall:
// passes over every column, bottom to top, each empty cell swapped with the
// cell above it, until a pass moves no block; then one more pass. Which
// empty record ends where matters: the refill reuses the records in place
// and the view follows their ids.
#include "tests/support/BoardTest.h"

#include <random>

namespace turfswap::test {
namespace {

// The ids of every cell in scan order, after the rules' passes on a copy of the cells.
std::vector<int32_t> FallenByPasses(const Grid& grid) {
    std::vector<BlockData> cells;
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y) cells.push_back(grid.Block(x, y));
    bool changed = true;
    while (changed) {
        changed = false;
        for (int32_t x = 0; x < Grid::width; ++x) {
            BlockData* column = &cells[static_cast<size_t>(Grid::Index(x, 0))];
            for (int32_t y = 0; y < Grid::heigth - 1; ++y) {
                if (!column[y].IsEmpty()) continue;
                if (!column[y + 1].IsEmpty()) changed = true;
                std::swap(column[y], column[y + 1]);
            }
        }
    }
    std::vector<int32_t> ids;
    for (const BlockData& block : cells) ids.push_back(block.id);
    return ids;
}

using BlocksFallTest = BoardTest;

TEST_F(BlocksFallTest, EndsAsThePassesOfTheRulesOnRandomBoards) {
    std::mt19937 random(31337);
    Grid scratch{Grid::Scratch{}};
    for (int32_t n = 0; n < 2000; ++n) {
        Grid::width = 1 + static_cast<int32_t>(random() % 9);
        Grid::heigth = 1 + static_cast<int32_t>(random() % 9);
        board->CreateBlocks();
        board->CreateTileGrid();
        const uint32_t emptyShare = 1 + random() % 4;  // 1 in 2 .. 1 in 5 cells empty
        for (int32_t x = 0; x < Grid::width; ++x)
            for (int32_t y = 0; y < Grid::heigth; ++y)
                if (random() % (emptyShare + 1) == 0) board->Block(x, y).colorType = kEmptyColor;
        const std::vector<int32_t> expected = FallenByPasses(*board);
        // Both the live board and a scratch board fall the same way.
        scratch.CopyStateFromGrid(*board);
        for (Grid* grid : {board.get(), &scratch}) {
            grid->MakeBlocksFall();
            std::vector<int32_t> ids;
            for (int32_t x = 0; x < Grid::width; ++x) {
                for (int32_t y = 0; y < Grid::heigth; ++y) {
                    ids.push_back(grid->Block(x, y).id);
                    ASSERT_EQ(grid->Block(x, y).positionX, x);
                    ASSERT_EQ(grid->Block(x, y).positionY, y);
                }
            }
            ASSERT_EQ(ids, expected) << "board " << n << " of " << Grid::width << " x " << Grid::heigth;
        }
    }
}

}  // namespace
}  // namespace turfswap::test
