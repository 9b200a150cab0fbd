// The strict reader of the saved-game text (turn:win target:generator
// state:cells:tiles). A saved game is loaded whole or not at all: before a
// single value of the match changes, the whole text is checked against the
// board it is meant for, and a damaged text (a missing or extra part, a
// number that does not parse, a cell or tile count that does not match the
// board, a value outside its code) is refused with a message that says what
// was wrong. Saved games of levels, prepared level starts and the positions
// the developer tools are given are all read through it; it sits next to
// SavedGameText, whose lenient reader does the loading once the text is whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace turfswap {

class Grid;
class RandomGenerator;

class SavedPosition {
public:
    // Parts of the text, separated by kPartSeparator.
    static constexpr size_t kParts = 5;
    static constexpr char kPartSeparator = ':';
    // Numbers of the generator state, each followed by a comma.
    static constexpr size_t kGeneratorNumbers = 3;
    // Numbers of one cell text.
    static constexpr size_t kCellNumbers = 8;
    // Highest tile code (3 and 4 are tiles coloured in the current cascade step).
    static constexpr int32_t kHighestTile = 4;
    // Highest block owner (0 for none, or player 1 or 2).
    static constexpr int32_t kHighestOwner = 2;

    // What is wrong with the text for a board of width x height, or none when it is whole.
    static std::optional<std::string> Check(std::string_view text, int32_t width, int32_t height);
    // Loads a whole text into the board (at the current board size), the win target and the
    // generator; a damaged text changes nothing. Returns what was wrong, or none when loaded.
    static std::optional<std::string> Load(std::string_view text, Grid& grid, int32_t& winIntCond,
                                           RandomGenerator& generator);
};

}  // namespace turfswap
