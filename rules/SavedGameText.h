// The saved-game text: one line that holds a whole position, used for
// unfinished levels, prepared level starts, the text match and bug reports.
//   turn:winIntCond:generator state:cells:tiles
// cells are eight-number block texts separated by ';', tiles decimal values
// separated by ','; both list the cells column by column from [0, 0].
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace turfswap {

class Grid;
class RandomGenerator;

class SavedGameText {
public:
    // The whole text for a board, its win target and the generator.
    static std::string Build(const Grid& grid, int32_t winIntCond, const RandomGenerator& generator);
    // Part 4: the cell texts.
    static std::string GetBlockDataAsString(const Grid& grid);
    // Part 5: the tile values.
    static std::string GetTileDataAsString(const Grid& grid);
    // Reads a whole text into the board, the win target and the generator.
    // Damaged parts are skipped: a bad number leaves its field as it was.
    static void Load(std::string_view text, Grid& grid, int32_t& winIntCond, RandomGenerator& generator);
    // Reads part 4 into the board's blocks.
    static void SetBlocksFromString(std::string_view text, Grid& grid);
    // Reads part 5 into the board's tiles.
    static void SetTilesFromString(std::string_view text, Grid& grid);
};

}  // namespace turfswap
