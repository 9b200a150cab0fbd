// The match controller as the computer opponent sees it: the facts the
// search and the choice read, and the two things the computer does to a
// match (play its move on the live board, or give up its turn when no swap
// is accepted). The match layer implements it; tests use a fake.
#pragma once

#include <array>
#include <cstdint>

namespace turfswap {

class BotMatch {
public:
    virtual ~BotMatch() = default;
    // The tile count that wins right now.
    virtual int32_t WinIntCond() const = 0;
    // Moves the computer still makes in a row at the start of a level (may be negative).
    virtual int32_t FreeMovesOnBot() const = 0;
    // A match has been started and not yet reset.
    virtual bool GameStarted() const = 0;
    // The match has a winner or was conceded.
    virtual bool GameOver() const = 0;
    // An offline match against the computer is running.
    virtual bool InBotGame() const = 0;
    // A filler match (against the computer, shown as online) is running.
    virtual bool InFillerGame() const = 0;
    // The computer plays the local side of a running match against a person (headless runs).
    virtual bool PlaysForLocalPlayer() const { return false; }
    // The local player's number, 1 or 2.
    virtual int32_t OwnPlayerType() const = 0;
    // Plays [startX, startY, endX, endY] on the live board; true when the board accepted it.
    virtual bool MakeMove(const std::array<int32_t, 4>& move) = 0;
    // The computer found no accepted swap: the turn passes to the other player without a move.
    virtual void PassTurn() = 0;
};

}  // namespace turfswap
