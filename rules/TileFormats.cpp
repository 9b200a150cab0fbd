/*
 * Turns layout text into grids and serves them back by advantage. Loading cuts the text into
 * blocks at empty lines, parses each block, counts its tiles and appends the grid to the matching
 * slot of `patterns`; a lookup then draws one grid from a slot and returns a copy. Loading has to
 * come before lookups, which otherwise find empty slots, log an error and answer with grey grids.
 * Loading stores no layout with a negative advantage, so a lookup for one flips a stored grid
 * instead.
 */
#include "rules/TileFormats.h"

#include "rules/Services.h"
#include "rules/TextParse.h"

#include <algorithm>
#include <cstdlib>

namespace turfswap {

TileFormats* TileFormats::instance = nullptr;

namespace {
constexpr int32_t kPatternLists = 3;

// Swaps 1 and 2 and passes grey through, so a flip changes who owns a tile but never how many
// tiles are owned.
int32_t SwapPlayer(int32_t value) {
    return value > 0 ? (value == 1 ? 2 : 1) : value;
}

template <typename Line>
TileLayout ParseBlock(const std::vector<Line>& lines) {
    TileLayout layout;
    if (lines.empty()) return layout;
    // The first line alone sets the width, so a later row that is longer is cut off there.
    layout.width = static_cast<int32_t>(std::string_view(lines.front()).size());
    layout.height = static_cast<int32_t>(lines.size());
    layout.tiles.assign(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height), 0);
    for (int32_t row = 0; row < layout.height; ++row) {
        const std::string_view line = lines[static_cast<size_t>(row)];
        const int32_t y = layout.height - 1 - row;  // the first line is the top row
        // A row shorter than the first leaves its missing cells grey.
        const int32_t cells = std::min(layout.width, static_cast<int32_t>(line.size()));
        for (int32_t x = 0; x < cells; ++x) {
            const char ch = line[static_cast<size_t>(x)];
            layout.At(x, y) = ch == TileFormats::kPlayer1Char ? 1 : (ch == TileFormats::kPlayer2Char ? 2 : 0);
        }
    }
    return layout;
}
}  // namespace

TileFormats::TileFormats() {
    if (!instance) instance = this;
    InitLists();
}

TileFormats::~TileFormats() {
    // A library that was never registered must not clear the pointer to the one that is.
    if (instance == this) instance = nullptr;
}

void TileFormats::InitLists() {
    patterns.assign(kPatternLists, std::vector<std::vector<TileLayout>>(kAdvantageSlots));
}

std::vector<LayoutProblem> TileFormats::InitAndLoad(std::string_view fileText) {
    // Emptying the slots first makes a second load replace the earlier layouts instead of adding
    // to them.
    InitLists();
    std::vector<LayoutProblem> problems;
    std::vector<std::string_view> block;
    int32_t blockStart = 0;
    const auto lines = SplitText(fileText, '\n');
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int32_t lineNumber = static_cast<int32_t>(i) + 1;
        // Skipped before the test for an empty line, so a comment inside a block does not split it
        // in two.
        if (!line.empty() && line.front() == kCommentChar) continue;
        if (!line.empty()) {
            if (block.empty()) blockStart = lineNumber;
            block.push_back(line);
            continue;
        }
        if (block.empty()) continue;
        if (static_cast<int32_t>(block.size()) != kLayoutSize) {
            problems.push_back({blockStart, "layout has " + std::to_string(block.size()) + " rows, not " +
                                                std::to_string(kLayoutSize) + "; skipped"});
        } else {
            // An uneven layout is still parsed and counted, so that its advantage can be reported
            // in the same run, but it is not stored.
            bool even = true;
            for (size_t r = 0; r < block.size(); ++r) {
                if (block[r].size() != block.front().size()) {
                    problems.push_back({blockStart + static_cast<int32_t>(r),
                                        "row length differs from the layout's first row"});
                    even = false;
                }
            }
            const TileLayout layout = ParseBlock(block);
            const int32_t advantage = CountAdvantage(layout);
            // Ten '+' and twelve '-' give -2, which is refused: the advantage is used as an index
            // below, and the file is expected to hold player 1's side only.
            if (advantage < 0 || advantage >= kAdvantageSlots) {
                problems.push_back({blockStart, "advantage " + std::to_string(advantage) + " is outside 0.." +
                                                    std::to_string(kAdvantageSlots - 1) + "; skipped"});
            } else if (even) {
                // The width is not checked here; GetGrid compares it with the wanted size before
                // it hands a layout out.
                patterns[0][static_cast<size_t>(advantage)].push_back(layout);
            }
        }
        block.clear();
    }
    if (!block.empty()) problems.push_back({blockStart, "layout is not followed by an empty line; skipped"});
    return problems;
}

TileLayout TileFormats::GetGridFromString(const std::vector<std::string>& lines) {
    return ParseBlock(lines);
}

TileLayout TileFormats::GetGridFromString(const std::vector<std::string_view>& lines) {
    return ParseBlock(lines);
}

int32_t TileFormats::CountAdvantage(const TileLayout& grid) {
    int32_t advantage = 0;
    for (int32_t value : grid.tiles) advantage += value == 1 ? 1 : (value == 2 ? -1 : 0);
    return advantage;
}

TileLayout TileFormats::GetGrid(int32_t advantage, int32_t size, PlatformRandom& random) const {
    TileLayout grey;
    grey.width = grey.height = std::max(size, 0);
    grey.tiles.assign(static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height), 0);
    if (size != kLayoutSize) return grey;
    // Widened to 64 bits first, because the lowest int32_t has no positive counterpart in 32 bits.
    const int64_t slot = std::llabs(static_cast<int64_t>(advantage));
    if (patterns.empty() || slot >= kAdvantageSlots || patterns[0][static_cast<size_t>(slot)].empty()) {
        RulesServices::Log().LogError("No start layout for advantage " + std::to_string(advantage));
        return grey;
    }
    const auto& layouts = patterns[0][static_cast<size_t>(slot)];
    const int32_t count = static_cast<int32_t>(layouts.size());
    int32_t index = random.Range(0, count);
    if (index < 0 || index >= count) index = 0;
    TileLayout copy = layouts[static_cast<size_t>(index)];
    if (copy.width != size || copy.height != size) return grey;
    // For -3 the slot is 3: the layout has three more tiles of player 1, and swapping the players
    // makes that three more of player 2.
    return advantage < 0 ? GetFlippedGrid(copy) : copy;
}

TileLayout TileFormats::GetFlippedGrid(const TileLayout& grid) {
    TileLayout result = grid;
    // In a 7 x 7 grid a 1 at (0, 0) becomes a 2 at (6, 6). Reading from `grid` and writing to
    // `result` keeps swapped cells from being read again.
    for (int32_t x = 0; x < grid.width; ++x)
        for (int32_t y = 0; y < grid.height; ++y)
            result.At(grid.width - 1 - x, grid.height - 1 - y) = SwapPlayer(grid.At(x, y));
    return result;
}

TileLayout TileFormats::HorizontalFlip(const TileLayout& grid) {
    TileLayout result = grid;
    for (int32_t x = 0; x < grid.width; ++x)
        for (int32_t y = 0; y < grid.height; ++y)
            result.At(grid.width - 1 - x, y) = SwapPlayer(grid.At(x, y));
    return result;
}

std::string TileFormats::PrintGrid(const TileLayout& grid) {
    std::string text;
    for (int32_t x = 0; x < grid.width; ++x) {
        if (x) text += '\n';
        for (int32_t y = 0; y < grid.height; ++y) text += std::to_string(grid.At(x, y));
    }
    RulesServices::Log().Log(text);
    return text;
}

}  // namespace turfswap
