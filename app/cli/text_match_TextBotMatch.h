// The text match as the computer sees it: an offline match against the
// computer whose every move is made, and whose every pass is shown, at once.
// It notes what the computer last did, so a tool driving the computers on a
// simulated loop knows when a turn is over and what to print. The selfplay
// tool plays through it, and the search tool hands it to a search that only
// lists its candidates.
#pragma once

#include "app/cli/text_match_TextMatch.h"
#include "opponent/BotMatch.h"

#include <array>
#include <cstdint>

namespace turfswap::cli {

class TextBotMatch final : public BotMatch {
public:
    explicit TextBotMatch(TextMatch& match) : match_(match) {}

    // Forgets what the computer did, before the next turn.
    void ClearActions() { acted = played = passed = false; }

    // ---- BotMatch ----
    int32_t WinIntCond() const override { return match_.WinIntCond(); }
    int32_t FreeMovesOnBot() const override { return match_.FreeMovesOnBot(); }
    bool GameStarted() const override { return true; }
    bool GameOver() const override { return match_.Winner() != 0; }
    bool InBotGame() const override { return !GameOver(); }
    bool InFillerGame() const override { return false; }
    int32_t OwnPlayerType() const override { return 1; }
    bool MakeMove(const std::array<int32_t, 4>& move) override {
        played = match_.Move(move[0], move[1], move[2], move[3]);
        acted = true;
        lastMove = move;
        return played;
    }
    void PassTurn() override {
        match_.Pass();
        passed = true;
        acted = true;
    }

    // The computer moved or passed since the last ClearActions.
    bool acted = false;
    // Its move was accepted by the board.
    bool played = false;
    // It gave up its turn.
    bool passed = false;
    // The move it last tried.
    std::array<int32_t, 4> lastMove{};

private:
    TextMatch& match_;
};

}  // namespace turfswap::cli
