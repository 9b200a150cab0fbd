// The library of start tile layouts. It reads the layout file once, files
// each 7 x 7 layout under its advantage (player 1 tiles minus player 2
// tiles) and hands the board set-up a random layout for a wanted advantage,
// turned for player 2 when the advantage is negative.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class PlatformRandom;

// A layout of tile values 0 grey, 1 player 1, 2 player 2, indexed x * height + y.
struct TileLayout {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> tiles;

    int32_t At(int32_t x, int32_t y) const { return tiles[x * height + y]; }
    int32_t& At(int32_t x, int32_t y) { return tiles[x * height + y]; }
    bool operator==(const TileLayout&) const = default;
};

// One problem found in a layout file: its line (1-based) and what is wrong.
struct LayoutProblem {
    int32_t line = 0;
    std::string message;
};

class TileFormats {
public:
    // Rows of every filed layout.
    static constexpr int32_t kLayoutSize = 7;
    // Advantage slots 0..19.
    static constexpr int32_t kAdvantageSlots = 20;
    // Layout characters.
    static constexpr char kPlayer1Char = '+';
    static constexpr char kPlayer2Char = '-';
    static constexpr char kCommentChar = '/';

    // The registered library; the board set-up reads it.
    static TileFormats* instance;

    // patterns[0][k] holds the layouts of advantage k; lists 1 and 2 stay empty.
    std::vector<std::vector<std::vector<TileLayout>>> patterns;

    // Registers itself as the instance when none is registered yet.
    TileFormats();
    ~TileFormats();
    TileFormats(const TileFormats&) = delete;
    TileFormats& operator=(const TileFormats&) = delete;

    // Creates the three lists of empty slots.
    void InitLists();
    // Reads a layout file's text and files its layouts; returns what was wrong in it.
    std::vector<LayoutProblem> InitAndLoad(std::string_view fileText);
    // Parses one block of lines (top row first) without the 7-line rule.
    static TileLayout GetGridFromString(const std::vector<std::string>& lines);
    static TileLayout GetGridFromString(const std::vector<std::string_view>& lines);
    // Player 1 tiles minus player 2 tiles.
    static int32_t CountAdvantage(const TileLayout& grid);
    // A size x size start layout for the advantage (all grey unless size is 7).
    TileLayout GetGrid(int32_t advantage, int32_t size, PlatformRandom& random) const;
    // Turned by 180 degrees, players swapped.
    static TileLayout GetFlippedGrid(const TileLayout& grid);
    // Mirrored left to right, players swapped.
    static TileLayout HorizontalFlip(const TileLayout& grid);
    // One line per column, values from the bottom up.
    static std::string PrintGrid(const TileLayout& grid);
};

}  // namespace turfswap
