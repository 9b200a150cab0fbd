/*
 * Decides winners from tile counts and moves the caller's win target down as turns change. In the
 * counts, index 0 is player 1 and index 1 is player 2. MoveAccepted and PassTurn both end in
 * TurnChanged, which shrinks the target before arming runs.
 */
#include "match/MatchRules.h"

#include "rules/Grid.h"

#include <algorithm>
#include <cmath>

namespace turfswap {

int32_t MatchRules::StartWinTarget(int32_t width, int32_t height) {
    // A 9 x 9 board gives 89.1, rounded to 89, plus 3: a target of 92.
    return static_cast<int32_t>(std::lround(width * height * kWinTargetFactor)) + kWinTargetExtra;
}

void MatchRules::TurnChangeCompleted(int32_t& winIntCond, const TileCount& counts) {
    // With target 50 and counts 48 and 30 it drops to 49, then stays, as 48 is not below 48. Both
    // counts remain under the new target, so a shrink alone makes no winner.
    if (counts[0] < winIntCond - 1 && counts[1] < winIntCond - 1) --winIntCond;
}

void MatchRules::TurnChanged(Grid& board, int32_t& winIntCond) {
    TurnChangeCompleted(winIntCond, board.GetRealTileCount());
    board.RigSpecials();
}

int32_t MatchRules::Winner(const TileCount& counts, int32_t winIntCond, int32_t cells) {
    const int32_t target = std::min(winIntCond, cells);
    if (counts[0] >= target) return 1;
    if (counts[1] >= target) return 2;
    return 0;
}

int32_t MatchRules::Winner(const TileCount& counts, int32_t winIntCond, int32_t cells, int32_t first) {
    const int32_t target = std::min(winIntCond, cells);
    const int32_t second = OtherPlayer(first);
    // first must be 1 or 2, because it indexes the counts.
    if (counts[static_cast<size_t>(first - 1)] >= target) return first;
    if (counts[static_cast<size_t>(second - 1)] >= target) return second;
    return 0;
}

bool MatchRules::NoAcceptedSwap(const Grid& board) {
    return !board.HasAcceptedSwap();
}

bool MatchRules::OtherCanMove(const Grid& board) {
    // The turn is flipped on a copy, so the match's own board keeps its player on turn.
    Grid other(Grid::Scratch{});
    other.CopyStateFromGrid(board);
    other.turn = OtherPlayer(board.turn);
    return other.HasAcceptedSwap();
}

int32_t MatchRules::StalemateWinner(const TileCount& counts) {
    return counts[0] >= counts[1] ? 1 : 2;
}

int32_t MatchRules::Winner(const Grid& board, int32_t winIntCond) {
    return Winner(board.GetRealTileCount(), winIntCond, Grid::width * Grid::heigth);
}

int32_t MatchRules::MoveAccepted(Grid& board, int32_t& winIntCond) {
    const int32_t winner = Winner(board, winIntCond);
    TurnChanged(board, winIntCond);
    return winner;
}

void MatchRules::PassTurn(Grid& board, int32_t& winIntCond) {
    // The turn must pass first, since the arming that follows goes by the player now on turn.
    board.turn = OtherPlayer(board.turn);
    TurnChanged(board, winIntCond);
}

}  // namespace turfswap
