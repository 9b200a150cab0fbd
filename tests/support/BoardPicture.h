// Boards for tests, drawn as small ASCII pictures, top row first:
//   colours   one digit per cell, 0 empty, 1..5 the colours
//   specials  '.' none; H/h horizontal line bomb, V/v vertical line bomb,
//             S/s square bomb, C/c colour block (upper case player 1's,
//             lower case player 2's)
//   tiles     one digit per cell, the tile value 0..4
// Every test that builds a board by hand draws it this way.
#pragma once

#include "rules/Grid.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace turfswap::test {

using Picture = std::vector<std::string>;

// The special and owner a specials-picture character stands for.
inline void DrawSpecial(BlockData& block, char s) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(s)));
    block.specialType = kSpecialNone;
    block.blockOwner = 0;
    block.isHorizontal = false;
    if (s == '.') return;
    block.blockOwner = std::isupper(static_cast<unsigned char>(s)) ? 1 : 2;
    if (upper == 'H' || upper == 'V') {
        block.specialType = kSpecialLineBomb;
        block.isHorizontal = upper == 'H';
    } else if (upper == 'S') {
        block.specialType = kSpecialSquareBomb;
    } else if (upper == 'C') {
        block.specialType = kSpecialColorBlock;
    } else {
        throw std::invalid_argument(std::string("unknown special in picture: ") + s);
    }
}

// Fills grid from the pictures (the board takes their size); specials and tiles may be empty
// (none, all grey). The grey-tile flag follows the tiles drawn.
inline void Draw(Grid& grid, const Picture& colors, const Picture& specials = {}, const Picture& tiles = {}) {
    Grid::heigth = static_cast<int32_t>(colors.size());
    Grid::width = static_cast<int32_t>(colors.front().size());
    grid.CreateBlocks();
    grid.CreateTileGrid();
    for (int32_t row = 0; row < Grid::heigth; ++row) {
        const int32_t y = Grid::heigth - 1 - row;
        if (static_cast<int32_t>(colors[static_cast<size_t>(row)].size()) != Grid::width)
            throw std::invalid_argument("ragged picture");
        for (int32_t x = 0; x < Grid::width; ++x) {
            BlockData& block = grid.Block(x, y);
            block.colorType = colors[static_cast<size_t>(row)][static_cast<size_t>(x)] - '0';
            DrawSpecial(block,
                        specials.empty() ? '.' : specials[static_cast<size_t>(row)][static_cast<size_t>(x)]);
            if (!tiles.empty())
                grid.Tile(x, y) = tiles[static_cast<size_t>(row)][static_cast<size_t>(x)] - '0';
        }
    }
    grid.UpdateBlockDataPositions();
    grid.emptysExist = grid.HasEmptys();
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

// A tiles picture with every tile grey.
inline Picture GreyTiles(int32_t width, int32_t height) {
    return Picture(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '0'));
}

// The first neighbour swap the rules accept on grid, in the board's own scan order.
inline std::optional<Move> FirstAcceptedSwap(const Grid& grid) {
    const std::vector<Move> accepted = grid.AcceptedSwaps();
    if (accepted.empty()) return std::nullopt;
    return accepted.front();
}

}  // namespace turfswap::test
