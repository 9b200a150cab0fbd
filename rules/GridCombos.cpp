// Runs, combos and move legality.
#include "rules/Grid.h"

#include "rules/SwapAcceptance.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace turfswap {

namespace {

// The cell k of a combo.
inline Cell ComboCell(const Combo& combo, int32_t k) {
    return combo[3] == kHorizontal ? Cell{combo[0] + k, combo[1]} : Cell{combo[0], combo[1] + k};
}

}  // namespace

bool Grid::IsMoveLegal(int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
    if (startX < 0 || startY < 0 || endX < 0 || endY < 0) return false;
    if (!IsCoordinatesInBounds(startX, startY) || !IsCoordinatesInBounds(endX, endY)) return false;
    return startX == endX || startY == endY;
}

void Grid::SwapForMove(const Move& move) {
    SwapBlocks(move);
    startType = &Block(move[2], move[3]);
    endType = &Block(move[0], move[1]);
    startPos = {move[0], move[1]};
    endPos = {move[2], move[3]};
}

void Grid::SwapBlocks(const Move& positions) {
    std::swap(cellBlocks_[Index(positions[0], positions[1])], cellBlocks_[Index(positions[2], positions[3])]);
    if (IsLive()) {
        // The live board rewrites every position, as a loaded game may bring wrong ones.
        UpdateBlockDataPositions();
        return;
    }
    // A scratch board only moves the two blocks; its next fall rewrites every position.
    for (const Cell cell : {Cell{positions[0], positions[1]}, Cell{positions[2], positions[3]}}) {
        BlockData& block = Block(cell[0], cell[1]);
        block.positionX = cell[0];
        block.positionY = cell[1];
    }
}

bool Grid::CheckIfComboAuthoritazed(int32_t x, int32_t y, int32_t len, bool horizontal) const {
    const int32_t color = Block(x, y).colorType;
    if (color == kEmptyColor) return false;
    for (int32_t k = 0; k < len; ++k) {
        const BlockData& block = horizontal ? Block(x + k, y) : Block(x, y + k);
        if (block.colorType != color) return false;
        if (block.specialType > 0 && block.blockOwner != turn) return false;
    }
    return true;
}

int32_t Grid::IsACombo(int32_t x, int32_t y, std::string_view dir) const {
    const BlockData& start = Block(x, y);
    if (start.IsEmpty()) return 0;
    const bool right = x < width - 1 && dir == "right";
    if (!right && (y >= heigth - 1 || dir != "down")) return 0;
    // The run grows while the next cell has the start's colour and the run
    // from the start to it is authorised; cells already in the run passed,
    // so only the start (an opponent's special stops at 1) and the new cell
    // need testing.
    auto opponentSpecial = [this](const BlockData& block) {
        return block.specialType > 0 && block.blockOwner != turn;
    };
    const int32_t bound = right ? width - x : heigth - y;
    int32_t i = 1;
    if (opponentSpecial(start)) return 1;
    while (i < bound) {
        const BlockData& next = right ? Block(x + i, y) : Block(x, y + i);
        if (next.colorType != start.colorType || opponentSpecial(next)) break;
        ++i;
    }
    return i;
}

void Grid::FillRunKeys(int32_t x) const {
    for (int32_t i = Index(x, 0), end = Index(x + 1, 0); i < end; ++i)
        runKeys_[static_cast<size_t>(i)] =
            RunKey(records_[static_cast<size_t>(cellBlocks_[static_cast<size_t>(i)])], turn);
}

bool Grid::MarkRunStarts() const {
    // A run starts at a cell whose key is a colour, the next two cells along
    // share it and the cell before does not (so each run is marked once, at
    // its first cell). The marks of a cell read its own column and, across,
    // the column before it and the two after, so only those next to a
    // changed column are marked again. Every window is tested without a
    // branch: the keys are random, so a test that stops early costs more in
    // mispredictions than it saves.
    const int32_t* keys = runKeys_.data();
    uint8_t* starts = runStarts_.data();
    const uint8_t* changed = columnsChanged_.data();
    for (int32_t x = 0; x < width; ++x) {
        bool across = false;
        for (int32_t c = std::max(x - 1, 0); c <= std::min(x + 2, width - 1); ++c) across |= changed[c] != 0;
        const bool up = changed[x] != 0;
        const int32_t* column = keys + Index(x, 0);
        uint8_t* columnStarts = starts + Index(x, 0);
        if (across) {
            constexpr uint8_t kKeepUp = static_cast<uint8_t>(~kStartsAcross);
            if (x + 2 >= width) {
                for (int32_t y = 0; y < heigth; ++y) columnStarts[y] &= kKeepUp;
            } else {
                const int32_t* next = column + heigth;
                const int32_t* last = next + heigth;
                auto mark = [&](auto notInside) {
                    for (int32_t y = 0; y < heigth; ++y) {
                        const int32_t key = column[y];
                        const bool runs = (key > 0) & (next[y] == key) & (last[y] == key) & notInside(y, key);
                        columnStarts[y] =
                            static_cast<uint8_t>((columnStarts[y] & kKeepUp) | (runs * kStartsAcross));
                    }
                };
                if (x == 0) {
                    mark([](int32_t, int32_t) { return true; });
                } else {
                    const int32_t* before = column - heigth;
                    mark([before](int32_t y, int32_t key) { return before[y] != key; });
                }
            }
        }
        if (up) {
            constexpr uint8_t kKeepAcross = static_cast<uint8_t>(~kStartsUp);
            const int32_t fits = std::max(heigth - 2, 0);  // rows where a run of three fits upwards
            for (int32_t y = 0; y < fits; ++y) {
                const int32_t key = column[y];
                const bool inside = y > 0 && column[y - 1] == key;
                const bool runs = (key > 0) & (column[y + 1] == key) & (column[y + 2] == key) & !inside;
                columnStarts[y] = static_cast<uint8_t>((columnStarts[y] & kKeepAcross) | (runs * kStartsUp));
            }
            for (int32_t y = fits; y < heigth; ++y) columnStarts[y] &= kKeepAcross;
        }
    }
    // Eight marks at a time.
    const size_t cells = runStarts_.size();
    uint64_t any = 0;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= cells; i += sizeof(uint64_t)) {
        uint64_t eight = 0;
        std::memcpy(&eight, starts + i, sizeof(eight));
        any |= eight;
    }
    for (; i < cells; ++i) any |= starts[i];
    return any != 0;
}

bool Grid::ReadRuns() const {
    const size_t cells = cellBlocks_.size();
    runKeys_.resize(cells);
    runStarts_.assign(cells, 0);
    columnsChanged_.assign(static_cast<size_t>(std::max(width, 0)), 1);
    for (int32_t x = 0; x < width; ++x) FillRunKeys(x);
    return MarkRunStarts();
}

bool Grid::CheckIfCombosExist() const {
    return ReadRuns();
}

void Grid::CollectCombos(std::vector<Combo>& out, bool runsRead) const {
    // IsACombo at every cell, read from the run starts: a run only reaches
    // three cells when its start is no opponent's special, and a cell inside
    // a run along a line is never walked: the run's first cell, scanned
    // before it, already holds the whole run, and the shorter run from this
    // cell would share cells with it.
    out.clear();
    if (!runsRead) ReadRuns();
    const int32_t* keys = runKeys_.data();
    const uint8_t* starts = runStarts_.data();
    // Cells in scan order, eight cells without a run start skipped at a time.
    const int32_t cells = static_cast<int32_t>(runStarts_.size());
    for (int32_t i = 0; i < cells; ++i) {
        if (i + 8 <= cells) {
            uint64_t eight = 0;
            std::memcpy(&eight, starts + i, sizeof(eight));
            if (eight == 0) {
                i += 7;
                continue;
            }
        }
        const uint8_t start = starts[i];
        if (start == 0) continue;
        const int32_t x = i / heigth;
        const int32_t y = i % heigth;
        const int32_t color = keys[i];
        if (start & kStartsAcross) {
            int32_t h = 1;
            while (x + h < width && keys[Index(x + h, y)] == color) ++h;
            const Combo combo{x, y, h, kHorizontal, color};
            if (!CheckIfComboExists(combo, out)) out.push_back(combo);
        }
        if (start & kStartsUp) {
            int32_t v = 1;
            while (y + v < heigth && keys[Index(x, y + v)] == color) ++v;
            const Combo combo{x, y, v, kVertical, color};
            if (!CheckIfComboExists(combo, out)) out.push_back(combo);
        }
    }
}

std::vector<Combo> Grid::GetExplodingCombos() const {
    std::vector<Combo> combos;
    CollectCombos(combos);
    return combos;
}

bool Grid::CheckIfComboExists(const Combo& combo, const std::vector<Combo>& combos) {
    for (const Combo& other : combos) {
        if (other[3] == combo[3] && other[4] == combo[4] && DoesCombosTouch(combo, other, true)) return true;
    }
    return false;
}

bool Grid::DoesCombosTouch(const Combo& combo1, const Combo& combo2, bool hardTouch) {
    if (combo1[2] <= 0) return false;
    for (int32_t i = 0; i < combo1[2]; ++i) {
        const Cell a = ComboCell(combo1, i);
        for (int32_t j = 0; j < combo2[2]; ++j) {
            const Cell b = ComboCell(combo2, j);
            if (a == b) return true;
            if (!hardTouch && ((a[0] == b[0] && std::abs(a[1] - b[1]) <= 1) ||
                               (a[1] == b[1] && std::abs(a[0] - b[0]) <= 1)))
                return true;
        }
    }
    return false;
}

std::optional<Cell> Grid::GetMoveOverlapFromCombo(const Combo& combo) const {
    const Combo start{startPos[0], startPos[1], 1, kHorizontal, 1};
    if (DoesCombosTouch(start, combo, true)) return startPos;
    const Combo end{endPos[0], endPos[1], 1, kHorizontal, 1};
    if (DoesCombosTouch(end, combo, true)) return endPos;
    return std::nullopt;
}

bool Grid::DoesMoveProduceCombos(int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
    if (!IsMoveLegal(startX, startY, endX, endY)) return false;
    const Move move{startX, startY, endX, endY};
    SwapForMove(move);
    const bool accepted = JudgeSwap() != SwapVerdict::kRefused;
    if (accepted && !tutorial) return true;
    startType->movedBlock = false;
    endType->movedBlock = false;
    SwapBlocks(move);
    if (!accepted) return false;
    return !SwapAcceptance::MissesTutorialRow(Tutorial().MovesMade(), move);
}

Grid::SwapVerdict Grid::JudgeSwap() const {
    // One cell named twice swaps nothing and is no double-special swap.
    if (SwapAcceptance::IsDoubleSpecial(*startType, *endType, turn)) return SwapVerdict::kDoubleSpecial;
    return ReadRuns() ? SwapVerdict::kRuns : SwapVerdict::kRefused;
}

namespace {
// Calls `visit` with every swap the rules accept on `board`, in scan order, while it answers true.
template <class Visit>
void ScanAcceptedSwaps(const Grid& board, Visit visit) {
    const SwapAcceptance acceptance(board);
    for (int32_t x = 0; x < Grid::width; ++x) {
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            for (const Move move : {Move{x, y, x + 1, y}, Move{x, y, x, y + 1}})
                if (acceptance.Accepts(move) && !visit(move)) return;
        }
    }
}
}  // namespace

std::vector<Move> Grid::AcceptedSwaps() const {
    std::vector<Move> moves;
    ScanAcceptedSwaps(*this, [&](const Move& move) {
        moves.push_back(move);
        return true;
    });
    return moves;
}

bool Grid::HasAcceptedSwap() const {
    bool found = false;
    ScanAcceptedSwaps(*this, [&](const Move&) {
        found = true;
        return false;
    });
    return found;
}

void Grid::RigSpecials() {
    bool marked = false;
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < heigth; ++y) {
            const int32_t h = IsACombo(x, y, "right");
            const int32_t v = IsACombo(x, y, "down");
            if (h > 2) {
                for (int32_t k = 0; k < h; ++k) Block(x + k, y).riggedToExplode = true;
                marked = true;
            }
            if (v > 2) {
                for (int32_t k = 0; k < v; ++k) Block(x, y + k).riggedToExplode = true;
                marked = true;
            }
        }
    }
    if (marked && IsLive()) View().LinkVisualsToCurrentState(true);
}

}  // namespace turfswap
