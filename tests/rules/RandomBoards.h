// Random boards and a whole-board dump for the rules tests that compare
// two ways of playing the same board.
#pragma once

#include "rules/CustomRules.h"
#include "rules/Grid.h"

#include <array>
#include <random>
#include <string>

namespace turfswap::test {

// Everything the rules keep on a board, cell by cell, as one text.
inline std::string Dump(const Grid& grid) {
    std::string text = std::to_string(grid.turn) + (grid.emptysExist ? "e" : "-") + "\n";
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            const BlockData& b = grid.Block(x, y);
            text += b.GetAsString() + " " + std::to_string(grid.Tile(x, y)) + " " +
                    std::to_string(b.specialExploded) + std::to_string(b.fallAmount) +
                    (b.exploded ? "x" : "-") + (b.movedBlock ? "m" : "-") +
                    (b.explodedBySpecial ? "s" : "-") + (b.flyer ? "f" : "-") + (b.tileFlyer ? "t" : "-") +
                    (b.tileFlyer1 ? "1" : "-") + (b.tileFlyer2 ? "2" : "-") + (b.formedSpecial ? "F" : "-") +
                    "\n";
        }
    }
    return text;
}

// A board of the given size at random: few colours so runs stand often,
// some empty cells, specials of both players, every tile state and now and
// then a block marked to explode.
inline void DrawRandom(Grid& grid, std::mt19937& random, int32_t width, int32_t height) {
    Grid::width = width;
    Grid::heigth = height;
    grid.CreateBlocks();
    grid.CreateTileGrid();
    auto roll = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    const int32_t colors = 2 + roll(3);
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            BlockData& block = grid.Block(x, y);
            block.colorType = roll(20) == 0 ? kEmptyColor : 1 + roll(colors);
            block.specialType = roll(6) == 0 ? 1 + roll(3) : kSpecialNone;
            block.blockOwner = 1 + roll(2);
            block.isHorizontal = roll(2) == 0;
            block.riggedToExplode = roll(25) == 0;
            grid.Tile(x, y) = roll(5);
        }
    }
    grid.turn = 1 + roll(2);
    grid.emptysExist = roll(4) != 0;
    constexpr std::array<int32_t, 7> kRuleSets = {-1,
                                                  CustomRules::kSwapSpecials,
                                                  CustomRules::kLockedTiles,
                                                  CustomRules::kStartPosition,
                                                  CustomRules::kSquareBombs,
                                                  CustomRules::kFourColors,
                                                  CustomRules::kStartLayout};
    grid.ruleSet = kRuleSets[static_cast<size_t>(roll(static_cast<int32_t>(kRuleSets.size())))];
}

}  // namespace turfswap::test
