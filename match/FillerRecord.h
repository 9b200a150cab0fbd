// What a filler match's result carries to the backend, kept as the match
// goes: the seed its generator drew, the board size, whether the computer
// opened, and every move in order (a turn given up is a move of nothing).
// It hears the match's events and hands each on to the events it stands in
// front of (the match log), if any.
#pragma once

#include "match/MatchEvents.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace turfswap {

struct FillerMoves {
    int64_t seed = 0;
    int32_t gridSize = 0;
    bool swapped = false;  // the computer opened
    std::vector<std::optional<std::array<int, 4>>> moves;
};

class FillerRecord final : public MatchEvents {
public:
    explicit FillerRecord(MatchEvents* next = nullptr) : next_(next) {}

    const FillerMoves& Match() const { return match_; }

    void SetUp(const Grid& board, int32_t winIntCond) override;
    void MoveMade(int32_t mover, const Move& move) override;
    void PlaybackEnded() override;
    void TurnShown(int32_t turn, int32_t winIntCond) override;
    void Passed(int32_t player) override;
    void Result(int32_t winner, const TileCount& counts) override;
    void Desync(int32_t player, const Move& move) override;

private:
    MatchEvents* next_;
    FillerMoves match_;
};

}  // namespace turfswap
