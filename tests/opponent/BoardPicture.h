// Builds a board from a small ASCII picture, top row first. A cell is a
// colour digit, optionally followed by a special and its owner:
//   c colour block, s square bomb, h / v line bomb clearing its row / column,
// e.g. "3" a plain block of colour 3, "2v1" a vertical line bomb of colour 2
// owned by player 1, "0" an empty cell. Tiles are one digit per cell.
#pragma once

#include "rules/Grid.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace turfswap::test {

inline void DrawBoard(Grid& grid, const std::vector<std::string>& blocks,
                      const std::vector<std::string>& tiles) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : blocks) {
        std::istringstream in(line);
        std::vector<std::string> cells;
        for (std::string cell; in >> cell;) cells.push_back(cell);
        rows.push_back(cells);
    }
    Grid::heigth = static_cast<int32_t>(rows.size());
    Grid::width = static_cast<int32_t>(rows.front().size());
    grid.CreateBlocks();
    grid.CreateTileGrid();
    for (int32_t y = 0; y < Grid::heigth; ++y) {
        const std::vector<std::string>& row = rows[static_cast<size_t>(Grid::heigth - 1 - y)];
        if (static_cast<int32_t>(row.size()) != Grid::width) throw std::invalid_argument("ragged picture");
        for (int32_t x = 0; x < Grid::width; ++x) {
            const std::string& cell = row[static_cast<size_t>(x)];
            BlockData& block = grid.Block(x, y);
            block.colorType = cell[0] - '0';
            block.specialType = kSpecialNone;
            block.blockOwner = 0;
            block.isHorizontal = false;
            if (cell.size() >= 3) {
                switch (cell[1]) {
                    case 'c':
                        block.specialType = kSpecialColorBlock;
                        break;
                    case 's':
                        block.specialType = kSpecialSquareBomb;
                        break;
                    case 'h':
                        block.specialType = kSpecialLineBomb, block.isHorizontal = true;
                        break;
                    case 'v':
                        block.specialType = kSpecialLineBomb;
                        break;
                    default:
                        throw std::invalid_argument("unknown special in picture: " + cell);
                }
                block.blockOwner = cell[2] - '0';
            }
        }
    }
    for (int32_t y = 0; y < Grid::heigth && !tiles.empty(); ++y) {
        const std::string& row = tiles[static_cast<size_t>(Grid::heigth - 1 - y)];
        for (int32_t x = 0; x < Grid::width; ++x) grid.Tile(x, y) = row[static_cast<size_t>(x)] - '0';
    }
    grid.UpdateBlockDataPositions();
    grid.emptysExist = grid.HasEmptys();
}

// All tiles grey.
inline std::vector<std::string> GreyTiles(int32_t width, int32_t height) {
    return std::vector<std::string>(static_cast<size_t>(height),
                                    std::string(static_cast<size_t>(width), '0'));
}

}  // namespace turfswap::test
