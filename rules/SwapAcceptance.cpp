// The per-swap acceptance test read from the run colours of a board.
#include "rules/SwapAcceptance.h"

#include "rules/Grid.h"

namespace turfswap {

// Fills the keys of the whole board in a first pass, because the second looks ahead to cells its
// loop has not reached. It must run before Accepts, and again when the board or its turn changes,
// since keys and own specials both depend on board.turn.
void SwapAcceptance::Read(const Grid& board) {
    width_ = Grid::width;
    height_ = Grid::heigth;
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    keys_.resize(cells);
    ownSpecial_.resize(cells);
    standing_.clear();
    for (int32_t x = 0; x < width_; ++x) {
        for (int32_t y = 0; y < height_; ++y) {
            const BlockData& block = board.Block(x, y);
            const size_t i = static_cast<size_t>(Grid::Index(x, y));
            keys_[i] = Grid::RunKey(block, board.turn);
            ownSpecial_[i] = IsOwnSpecial(block, board.turn) ? 1 : 0;
        }
    }
    // Every run of three, vertical and horizontal (overlapping windows each count).
    for (int32_t x = 0; x < width_; ++x) {
        for (int32_t y = 0; y < height_; ++y) {
            const int32_t i = Grid::Index(x, y);
            const int32_t key = keys_[static_cast<size_t>(i)];
            if (key <= 0) continue;
            // The bound keeps the window inside its column: on a board 8 high, indices 6, 7 and 8
            // are consecutive, but 8 already belongs to the next column. Four equal cells in a
            // line give two windows.
            if (y + 2 < height_ && keys_[static_cast<size_t>(i + 1)] == key &&
                keys_[static_cast<size_t>(i + 2)] == key)
                standing_.push_back({i, 1});
            if (x + 2 < width_ && keys_[static_cast<size_t>(i + height_)] == key &&
                keys_[static_cast<size_t>(i + 2 * height_)] == key)
                standing_.push_back({i, height_});
        }
    }
}

// Answers as if the swap had been made by reading the other cell's key, so the stored keys stay
// unchanged and serve the next move too.
int32_t SwapAcceptance::KeyAfterSwap(int32_t index, int32_t a, int32_t b) const {
    if (index == a)
        index = b;
    else if (index == b)
        index = a;
    return keys_[static_cast<size_t>(index)];
}

bool SwapAcceptance::RunThrough(int32_t x, int32_t y, int32_t a, int32_t b) const {
    const int32_t key = KeyAfterSwap(Grid::Index(x, y), a, b);
    if (key <= 0) return false;
    // The length of the same-colour line through [x, y] in each direction.
    auto reach = [&](int32_t dx, int32_t dy) {
        int32_t n = 0;
        // Two steps each way are enough, since with the cell itself they already make three.
        for (int32_t cx = x + dx, cy = y + dy; n < 2 && cx >= 0 && cy >= 0 && cx < width_ && cy < height_;
             cx += dx, cy += dy) {
            if (KeyAfterSwap(Grid::Index(cx, cy), a, b) != key) break;
            ++n;
        }
        return n;
    };
    if (reach(-1, 0) + 1 + reach(1, 0) >= Grid::kComboLength) return true;
    return reach(0, -1) + 1 + reach(0, 1) >= Grid::kComboLength;
}

// A window clear of both cells is untouched by the swap. When the first cell of a line of four is
// swapped with one outside it, the window of the last three still stands.
bool SwapAcceptance::RunStandsApart(int32_t a, int32_t b) const {
    for (const Run& run : standing_) {
        bool apart = true;
        for (int32_t k = 0, cell = run.first; k < Grid::kComboLength; ++k, cell += run.step)
            apart = apart && cell != a && cell != b;
        if (apart) return true;
    }
    return false;
}

bool SwapAcceptance::Accepts(const Move& move) const {
    // Legality is settled before the ends become indices into the buffers.
    if (!Grid::IsMoveLegal(move[0], move[1], move[2], move[3])) return false;
    const int32_t a = Grid::Index(move[0], move[1]);
    const int32_t b = Grid::Index(move[2], move[3]);
    // Two of the mover's own specials swapped are accepted without a run.
    if (a != b && ownSpecial_[static_cast<size_t>(a)] && ownSpecial_[static_cast<size_t>(b)]) return true;
    if (RunStandsApart(a, b)) return true;
    // A run not found above must hold one of the two exchanged cells, so testing the lines through
    // both ends completes the answer.
    return RunThrough(move[0], move[1], a, b) || RunThrough(move[2], move[3], a, b);
}

bool SwapAcceptance::MissesTutorialRow(int32_t tutorialMovesMade, const Move& move) {
    // One end on the row is enough for false, as is any other count of moves made.
    return tutorialMovesMade == Grid::kTutorialRowMove && move[1] != Grid::kTutorialRow &&
           move[3] != Grid::kTutorialRow;
}

}  // namespace turfswap
