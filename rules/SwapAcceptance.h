// Whether the rules accept a swap on a board, answered without copying the
// board or scanning it again per swap. It reads the board once (each cell's
// run colour and the runs of three already standing); a swap then changes
// only the lines through its two cells, so those are looked at alone. The
// answer is the one DoesMoveProduceCombos gives on a scratch copy of the
// board (which is never the tutorial board). The computer's search and
// Grid::AcceptedSwaps use it to copy and play out only the accepted swaps.
#pragma once

#include "rules/BlockData.h"
#include "rules/BoardTypes.h"

#include <cstdint>
#include <vector>

namespace turfswap {

class Grid;

class SwapAcceptance {
public:
    SwapAcceptance() = default;
    // Reads the board as it stands now, for the player on turn.
    explicit SwapAcceptance(const Grid& board) { Read(board); }
    // Reads the board again (reusing the buffers); later changes to it need another Read.
    void Read(const Grid& board);
    // The rules accept the move on a scratch copy of the board last read.
    bool Accepts(const Move& move) const;

    // The rule pieces the trial of a move on the board itself (Grid::MakeMove,
    // Grid::DoesMoveProduceCombos) shares with the quick answer:
    // The block is a special of the player on turn.
    static bool IsOwnSpecial(const BlockData& block, int32_t turn) {
        return block.specialType > 0 && block.blockOwner == turn;
    }
    // Two different blocks, both the mover's specials: their swap is accepted without a run.
    static bool IsDoubleSpecial(const BlockData& a, const BlockData& b, int32_t turn) {
        return &a != &b && IsOwnSpecial(a, turn) && IsOwnSpecial(b, turn);
    }
    // The tutorial is at its row move and neither end of the swap is on the tutorial row.
    static bool MissesTutorialRow(int32_t tutorialMovesMade, const Move& move);

private:
    // The run colour of cell `index` after the cells a and b have been exchanged.
    int32_t KeyAfterSwap(int32_t index, int32_t a, int32_t b) const;
    // A run of three passes through cell [x, y] once a and b are exchanged.
    bool RunThrough(int32_t x, int32_t y, int32_t a, int32_t b) const;
    // A run of three stands that holds neither cell a nor cell b.
    bool RunStandsApart(int32_t a, int32_t b) const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    // Each cell's colour, or -1 where no authorised run can pass (an empty
    // cell or a special of the player not on turn); indexed as the board.
    std::vector<int32_t> keys_;
    // Each cell holds a special of the player on turn.
    std::vector<uint8_t> ownSpecial_;
    // The runs of three standing on the board: first cell and the step to the next cell.
    struct Run {
        int32_t first;
        int32_t step;
    };
    std::vector<Run> standing_;
};

}  // namespace turfswap
