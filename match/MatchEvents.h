// The events of a match as they happen, for the match log (and later the
// analytics of a finished match): the set-up, every move made with its
// mover, the end of each move's playback, every visible turn change with the
// win target, a pass, a received move the rules refused, and the result with the tile counts.
#pragma once

#include "rules/BoardTypes.h"

#include <cstdint>

namespace turfswap {

class Grid;

class MatchEvents {
public:
    virtual ~MatchEvents() = default;
    // The match has started on board (its position is final: fresh or resumed).
    virtual void SetUp(const Grid& board, int32_t winIntCond) = 0;
    virtual void MoveMade(int32_t mover, const Move& move) = 0;
    virtual void PlaybackEnded() = 0;
    virtual void TurnShown(int32_t turn, int32_t winIntCond) = 0;
    virtual void Passed(int32_t player) = 0;
    virtual void Result(int32_t winner, const TileCount& counts) = 0;
    // A received move of `player` that the local rules refused: the boards are out of step.
    virtual void Desync(int32_t player, const Move& move) = 0;
};

}  // namespace turfswap
