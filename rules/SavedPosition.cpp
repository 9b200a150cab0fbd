/*
 * Guards the lenient saved-game reader with a full check, so that a position is loaded completely
 * or refused with a reason. Check walks the text part by part against the board size and returns
 * the first problem it meets, without touching the match. Load runs Check first and hands the text
 * to SavedGameText only when no problem came back. An empty optional therefore means success
 * throughout, and a filled one carries the message.
 */
#include "rules/SavedPosition.h"

#include "rules/BlockData.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/SavedGameText.h"
#include "rules/TextParse.h"

#include <array>

namespace turfswap {

namespace {

using Problem = std::optional<std::string>;

// Damaged texts can be long: messages quote at most this much of a part.
constexpr size_t kQuoteLength = 40;

std::string Quote(std::string_view text) {
    // A text of exactly 40 characters is shown whole; one of 41 is cut to 40 and marked with dots.
    if (text.size() <= kQuoteLength) return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, kQuoteLength)) + "...'";
}

bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

Problem CheckGenerator(std::string_view text) {
    const auto parts = SplitText(text, ',');
    // Each number is followed by a comma, so the last part is empty.
    if (parts.size() != SavedPosition::kGeneratorNumbers + 1 || !parts.back().empty())
        return "generator state " + Quote(text) + " is not three numbers each followed by a comma";
    for (size_t i = 0; i < SavedPosition::kGeneratorNumbers; ++i) {
        const auto value = ParseInt32(parts[i]);
        // SetStateFromString silently ignores a state with a negative number, which would leave
        // the loaded board with the old generator, so it is refused here with a message.
        if (!value || *value < 0) return "generator state " + Quote(text) + " holds a bad number";
    }
    return std::nullopt;
}

Problem CheckCell(size_t k, std::string_view text, int32_t width, int32_t height) {
    const auto parts = SplitText(text, ',');
    const std::string where = "cell " + std::to_string(k) + " " + Quote(text);
    // The count must match before the loop below, which reads parts by the fixed size of v.
    if (parts.size() != SavedPosition::kCellNumbers) return where + " is not eight numbers";
    std::array<int32_t, SavedPosition::kCellNumbers> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        const auto value = ParseInt32(parts[i]);
        if (!value) return where + " holds a bad number";
        v[i] = *value;
    }
    const int32_t cells = width * height;
    // Both ends are included, so kColorCount itself is a valid colour.
    if (!InRange(v[0], kEmptyColor, kColorCount))
        return where + " has a colour outside 0.." + std::to_string(kColorCount);
    if (!InRange(v[1], kSpecialNone, kSpecialLineBomb)) return where + " has a special outside 0..3";
    if (!InRange(v[2], 0, SavedPosition::kHighestOwner)) return where + " has an owner outside 0..2";
    // Ids run over the cells: on a 3 by 4 board 11 is accepted and 12 refused.
    if (!InRange(v[3], 0, cells - 1)) return where + " has an id outside 0.." + std::to_string(cells - 1);
    if (!InRange(v[4], 0, 1) || !InRange(v[5], 0, 1)) return where + " has a flag that is not 0 or 1";
    if (!InRange(v[6], 0, width - 1) || !InRange(v[7], 0, height - 1)) return where + " stands off the board";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> SavedPosition::Check(std::string_view text, int32_t width, int32_t height) {
    // Refused before the casts to size_t below, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0) return "there is no board to load into";
    const auto parts = SplitText(text, kPartSeparator);
    if (parts.size() != kParts)
        return "the text has " + std::to_string(parts.size()) + " parts, not " + std::to_string(kParts);
    const auto turn = ParseInt32(parts[0]);
    if (!turn || (*turn != 1 && *turn != 2)) return "turn " + Quote(parts[0]) + " is not 1 or 2";
    const auto target = ParseInt32(parts[1]);
    // Stricter than SavedGameText::Load, which takes a negative target as it stands.
    if (!target || *target < 0) return "win target " + Quote(parts[1]) + " is not a count";
    if (Problem problem = CheckGenerator(parts[2])) return problem;

    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    const auto blocks = SplitText(parts[3], ';');
    // Only an exact count gives each entry its own cell: the lenient reader moves the last entry
    // of a short list to the last cell and drops surplus entries of a long one.
    if (blocks.size() != cells)
        return std::to_string(blocks.size()) + " cells for a board of " + std::to_string(cells);
    for (size_t k = 0; k < blocks.size(); ++k)
        if (Problem problem = CheckCell(k, blocks[k], width, height)) return problem;

    const auto tiles = SplitText(parts[4], ',');
    if (tiles.size() != cells)
        return std::to_string(tiles.size()) + " tiles for a board of " + std::to_string(cells);
    for (size_t k = 0; k < tiles.size(); ++k) {
        const auto tile = ParseInt32(tiles[k]);
        if (!tile || !InRange(*tile, 0, kHighestTile))
            return "tile " + std::to_string(k) + " " + Quote(tiles[k]) + " is not a tile code 0..4";
    }
    return std::nullopt;
}

std::optional<std::string> SavedPosition::Load(std::string_view text, Grid& grid, int32_t& winIntCond,
                                               RandomGenerator& generator) {
    // Without arrays the lenient reader would skip blocks and tiles but still set the turn, the
    // win target and the generator, leaving a half-loaded match.
    if (!grid.HasArrays()) return "there is no board to load into";
    if (auto problem = Check(text, Grid::width, Grid::heigth)) return problem;
    // The text is whole: every part loads, so the board's own reader takes it all.
    SavedGameText::Load(text, grid, winIntCond, generator);
    return std::nullopt;
}

}  // namespace turfswap
