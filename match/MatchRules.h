// The match rules that sit above the board: the win target a match starts
// with and its shrink at every visible turn change, the arming of the runs
// that have become valid for the player now on turn, the win check and the
// turn passing without a move. They hold no state of their own: the match
// controller keeps the win target (winIntCond) and calls these at the
// moments the match reaches them. A match with no playback to wait for (the
// text match, the tools, the benchmarks) takes the whole sequence after an
// accepted move from MoveAccepted; the game's match controller runs the same
// pieces apart, the win check from the board and the turn change once the
// playback has ended. PassTurn is the game's turn given up without a move.
// The server can use them to check a match it relays, so they need nothing
// but the rules.
#pragma once

#include "rules/BoardTypes.h"

#include <cstdint>

namespace turfswap {

class Grid;

class MatchRules {
public:
    // The win target starts this far above the cell count: round(cells * 1.1) + 3,
    // more tiles than any player can hold, so that it has to shrink first.
    static constexpr double kWinTargetFactor = 1.1;
    static constexpr int32_t kWinTargetExtra = 3;
    // How long an online or filler turn lasts, in milliseconds: the turn passes when the
    // mover has not moved by then. The room service's own turn clock runs on it too.
    static constexpr int32_t kTurnMs = 30000;
    // The match-found countdown before the first turn of an online match, in milliseconds.
    static constexpr int32_t kCountdownMs = 3000;

    // The win target a match on a width x height board starts with.
    static int32_t StartWinTarget(int32_t width, int32_t height);
    // The shrink at a visible turn change: the target drops by one while both players'
    // tile counts are below target - 1, and stays once a player is within one tile of it.
    static void TurnChangeCompleted(int32_t& winIntCond, const TileCount& counts);
    // The whole visible turn change on the board: the shrink, then the runs that have
    // become valid for the player now on turn are armed.
    static void TurnChanged(Grid& board, int32_t& winIntCond);
    // The winner for the tile counts on a board of `cells` cells, or 0 while the match goes
    // on; the target asks for no more than every cell, and player 1 is checked first, so
    // player 1 wins when both reach it with the same move.
    static int32_t Winner(const TileCount& counts, int32_t winIntCond, int32_t cells);
    // The winner on the board, as above.
    static int32_t Winner(const Grid& board, int32_t winIntCond);
    // The winner with `first` checked first: the game's local player wins when both reach
    // the target with the same move.
    static int32_t Winner(const TileCount& counts, int32_t winIntCond, int32_t cells, int32_t first);
    // A dead board: the player on turn has no swap the rules accept. Whether the other player
    // has one (then the turn passes to them) is OtherCanMove.
    static bool NoAcceptedSwap(const Grid& board);
    static bool OtherCanMove(const Grid& board);
    // The winner of a match that ends because neither player can move: more tiles wins,
    // equal counts go to player 1.
    static int32_t StalemateWinner(const TileCount& counts);
    // What follows a move the board accepted when no playback is waited for: the win check
    // on the board as the move left it, then the visible turn change at once. The winner, or 0.
    static int32_t MoveAccepted(Grid& board, int32_t& winIntCond);
    // The player on turn gives up the turn without a move, as a skipped turn of the game does:
    // the turn passes to the other player, then the visible turn change runs as after a move.
    static void PassTurn(Grid& board, int32_t& winIntCond);
};

}  // namespace turfswap
