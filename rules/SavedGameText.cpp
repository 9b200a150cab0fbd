/*
 * Turns a whole position into one line of text and reads it back leniently. Build joins the turn,
 * win target, generator state, blocks and tiles with ':', and Load splits at the same character
 * and applies each part as it goes, so damage in a later part does not undo the earlier ones.
 * Writers and readers share one cell order, column by column, which EntryCell turns back into
 * coordinates.
 */
#include "rules/SavedGameText.h"

#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/TextParse.h"

namespace turfswap {

namespace {

// The cell of list entry k: column by column, except that the last entry always goes to the last cell.
bool EntryCell(size_t k, size_t entries, int32_t& x, int32_t& y) {
    const size_t cells = static_cast<size_t>(Grid::width) * static_cast<size_t>(Grid::heigth);
    if (cells == 0) return false;
    // On a 3 by 4 board (12 cells) entry 5 goes to [1, 1]. A list of 10 fills cells 0 to 8 and
    // then cell 11, passing over 9 and 10. In a list of 14, entry 12 has no cell, and entries 11
    // and 13 both go to cell 11.
    const size_t cell = k + 1 == entries ? cells - 1 : k;
    if (cell >= cells) return false;  // more entries than cells
    x = static_cast<int32_t>(cell / static_cast<size_t>(Grid::heigth));
    y = static_cast<int32_t>(cell % static_cast<size_t>(Grid::heigth));
    return true;
}
}  // namespace

// The generator state brings its own trailing comma, so a text starts like 1:20:5,5,3,: before the
// cells.
std::string SavedGameText::Build(const Grid& grid, int32_t winIntCond, const RandomGenerator& generator) {
    return std::to_string(grid.turn) + ":" + std::to_string(winIntCond) + ":" + generator.GetStateAsString() +
           ":" + GetBlockDataAsString(grid) + ":" + GetTileDataAsString(grid);
}

std::string SavedGameText::GetBlockDataAsString(const Grid& grid) {
    std::string text;
    if (!grid.HasArrays()) return text;
    text.reserve(static_cast<size_t>(Grid::width * Grid::heigth) * 20);
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            if (!text.empty()) text += ';';
            text += grid.Block(x, y).GetAsString();
        }
    }
    return text;
}

std::string SavedGameText::GetTileDataAsString(const Grid& grid) {
    std::string text;
    if (!grid.HasArrays()) return text;
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            if (x || y) text += ',';
            text += std::to_string(grid.Tile(x, y));
        }
    }
    return text;
}

void SavedGameText::Load(std::string_view text, Grid& grid, int32_t& winIntCond, RandomGenerator& generator) {
    // SplitText returns at least one part even for an empty text, so parts[0] exists without a
    // size check.
    const auto parts = SplitText(text, ':');
    // A turn is player 1 or 2; anything else is damage and keeps the board's turn.
    if (const auto turn = ParseInt32(parts[0]); turn && (*turn == 1 || *turn == 2)) grid.turn = *turn;
    if (parts.size() > 1) {
        if (const auto target = ParseInt32(parts[1])) winIntCond = *target;
    }
    if (parts.size() > 2) generator.SetStateFromString(parts[2]);
    if (parts.size() > 3) SetBlocksFromString(parts[3], grid);
    if (parts.size() > 4) SetTilesFromString(parts[4], grid);
}

void SavedGameText::SetBlocksFromString(std::string_view text, Grid& grid) {
    if (!grid.HasArrays()) return;
    const auto entries = SplitText(text, ';');
    int32_t x = 0;
    int32_t y = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (EntryCell(k, entries.size(), x, y)) grid.Block(x, y).SetUpFromString(entries[k]);
    }
}

void SavedGameText::SetTilesFromString(std::string_view text, Grid& grid) {
    if (!grid.HasArrays()) return;
    const auto entries = SplitText(text, ',');
    int32_t x = 0;
    int32_t y = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (!EntryCell(k, entries.size(), x, y)) continue;
        // The cell comes from k, so an entry that does not parse leaves its own tile as it was and
        // does not shift the ones after it.
        if (const auto value = ParseInt32(entries[k])) grid.Tile(x, y) = *value;
    }
}

}  // namespace turfswap
