// A whole two-player offline match on the live board, without a computer or
// view, under an optional rule set: what `turfswap-cli match` and
// `turfswap-cli bench` play. It may start from a saved-game text instead of
// the fresh board, as a resumed level does.
// It stands in for the match controller: it keeps the win target and, with
// the match rules, runs the win check and the visible turn change at once
// after every move, as nothing is played back. Player 1 is the local
// player, so player 1 wins ties.
#pragma once

#include "app/turfswap/SceneWiring.h"
#include "match/MatchRules.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/SavedGameText.h"
#include "rules/SavedPosition.h"
#include "rules/Services.h"
#include "rules/TileFormats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace turfswap::cli {

class TextMatch final : public BoardMatch {
public:
    // Smallest and largest board the text match plays.
    static constexpr int32_t kMinSize = 3;
    static constexpr int32_t kMaxSize = 16;

    // Sets up a size x size board from the seed under the rule set (-1 for none); a
    // 7 x 7 board draws its start layout from layouts with the platform random source,
    // which the rule sets draw from too. The match wires itself into the scene in force
    // (its board, generator, layouts and random source, itself as the match controller, no
    // view, tutorial or match set-up steps) and puts that scene back when it goes.
    TextMatch(int32_t size, int64_t seed, TileFormats* layouts, PlatformRandom& platformRandom,
              int32_t ruleSet = -1)
        : wiring_(SceneWiring::CurrentWith([&](SceneParts& parts) {
              parts.board = &grid_;
              parts.generator = &generator_;
              parts.layouts = layouts;
              parts.view = nullptr;
              parts.match = this;
              parts.tutorial = nullptr;
              parts.setup = nullptr;
              parts.random = &platformRandom;
          })) {
        grid_.SetUpBoard(size, seed, 0, ruleSet);
        winIntCond_ = MatchRules::StartWinTarget(size, size);
    }

    TextMatch(const TextMatch&) = delete;
    TextMatch& operator=(const TextMatch&) = delete;

    // Makes the move; when accepted, the win check and the turn change run at once.
    bool Move(int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
        if (!grid_.MakeMove(startX, startY, endX, endY)) return false;
        if (const int32_t winner = MatchRules::MoveAccepted(grid_, winIntCond_)) winner_ = winner;
        return true;
    }

    // The player on turn, with no swap accepted, gives up the turn: it passes, and the runs that
    // have become valid for the other player are armed. Unlike the game's pass
    // (MatchRules::PassTurn) the win target stays where it is; the selfplay games recorded so
    // far rest on that.
    void Pass() {
        grid_.turn = OtherPlayer(grid_.turn);
        grid_.RigSpecials();
    }

    // The game's pass of a dead board: the turn passes and the visible turn change runs.
    void PassTurn() { MatchRules::PassTurn(grid_, winIntCond_); }

    // Replaces the position with a saved-game text for this board size, as a resumed level
    // does (the late game follows the tiles); what was wrong with the text (nothing changed),
    // or none.
    std::optional<std::string> LoadPosition(std::string_view text) {
        auto problem = SavedPosition::Load(text, grid_, winIntCond_, generator_);
        if (!problem) grid_.emptysExist = grid_.HasEmptys();
        return problem;
    }

    // The saved-game text of the position.
    std::string State() const { return SavedGameText::Build(grid_, winIntCond_, generator_); }
    // 0 while the match goes on, else the winning player.
    int32_t Winner() const { return winner_; }
    Grid& Board() { return grid_; }
    int32_t WinIntCond() const { return winIntCond_; }

    // ---- BoardMatch ----
    int32_t FreeMovesOnBot() const override { return freeMovesOnBot_; }
    void SetFreeMovesOnBot(int32_t moves) override { freeMovesOnBot_ = moves; }

private:
    Grid grid_;
    RandomGenerator generator_;
    SceneWiring wiring_;
    int32_t winIntCond_ = 0;
    int32_t freeMovesOnBot_ = 0;
    int32_t winner_ = 0;
};

}  // namespace turfswap::cli
