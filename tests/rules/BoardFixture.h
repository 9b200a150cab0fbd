// Boards for tests, drawn as small ASCII pictures, top row first:
//   colours   one digit per cell, 0 empty, 1..5 the colours
//   specials  '.' none; H/h horizontal line bomb, V/v vertical line bomb,
//             S/s square bomb, C/c colour block (upper case player 1's,
//             lower case player 2's)
//   tiles     one digit per cell, the tile value 0..4
// A fixture owns its generator and makes its board the live board unless
// asked for a scratch board.
#pragma once

#include "rules/Grid.h"
#include "rules/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace turfswap::test {

using Picture = std::vector<std::string>;

// Fills grid from the pictures; specials and tiles may be empty (none, all grey).
inline void Draw(Grid& grid, const Picture& colors, const Picture& specials = {}, const Picture& tiles = {}) {
    Grid::heigth = static_cast<int32_t>(colors.size());
    Grid::width = static_cast<int32_t>(colors.front().size());
    grid.CreateBlocks();
    grid.CreateTileGrid();
    for (int32_t row = 0; row < Grid::heigth; ++row) {
        const int32_t y = Grid::heigth - 1 - row;
        for (int32_t x = 0; x < Grid::width; ++x) {
            BlockData& block = grid.Block(x, y);
            block.colorType = colors[static_cast<size_t>(row)][static_cast<size_t>(x)] - '0';
            block.specialType = 0;
            block.blockOwner = 0;
            if (!specials.empty()) {
                const char s = specials[static_cast<size_t>(row)][static_cast<size_t>(x)];
                const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(s)));
                if (s != '.') block.blockOwner = std::isupper(static_cast<unsigned char>(s)) ? 1 : 2;
                if (upper == 'H' || upper == 'V') {
                    block.specialType = kSpecialLineBomb;
                    block.isHorizontal = upper == 'H';
                } else if (upper == 'S') {
                    block.specialType = kSpecialSquareBomb;
                } else if (upper == 'C') {
                    block.specialType = kSpecialColorBlock;
                }
            }
            if (!tiles.empty())
                grid.Tile(x, y) = tiles[static_cast<size_t>(row)][static_cast<size_t>(x)] - '0';
        }
    }
}

// The board's colours as a picture, top row first.
inline Picture Colors(const Grid& grid) {
    Picture picture;
    for (int32_t y = Grid::heigth - 1; y >= 0; --y) {
        std::string row;
        for (int32_t x = 0; x < Grid::width; ++x) row += static_cast<char>('0' + grid.Block(x, y).colorType);
        picture.push_back(row);
    }
    return picture;
}

// The board's tiles as a picture, top row first.
inline Picture Tiles(const Grid& grid) {
    Picture picture;
    for (int32_t y = Grid::heigth - 1; y >= 0; --y) {
        std::string row;
        for (int32_t x = 0; x < Grid::width; ++x) row += static_cast<char>('0' + grid.Tile(x, y));
        picture.push_back(row);
    }
    return picture;
}

// The first neighbour swap the rules accept on grid, in scan order, tried on a copy.
inline std::optional<Move> FirstAcceptedSwap(const Grid& grid) {
    Grid trial;
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y)
            for (const Move move : {Move{x, y, x + 1, y}, Move{x, y, x, y + 1}}) {
                trial.CopyStateFromGrid(grid);
                if (trial.DoesMoveProduceCombos(move[0], move[1], move[2], move[3])) return move;
            }
    return std::nullopt;
}

// A generator and a live board (or a scratch board beside a dummy live one).
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Grid::instance = nullptr;
        RandomGenerator::instance = nullptr;
        generator = std::make_unique<RandomGenerator>();
        generator->SetSeed(12345);
        board = std::make_unique<Grid>();
        ASSERT_TRUE(board->IsLive());
    }
    void TearDown() override {
        Grid::SetOutlets(nullptr, nullptr, nullptr);
        board.reset();
        generator.reset();
        Grid::width = Grid::heigth = Grid::kDefaultSize;
    }

    std::unique_ptr<RandomGenerator> generator;
    std::unique_ptr<Grid> board;
};

}  // namespace turfswap::test
