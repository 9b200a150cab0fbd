// A filler match as its result carries it: the seed the game drew, the board
// size, whether the computer opened, and every move in order (a turn given up
// is a move of nothing). The backend replays it on a RoomBoard, from the seed
// to the end, before the result may count.
#pragma once

#include "server/RoomBoard.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace turfswap::server {

struct FillerReplay {
    RoomBoard::Start start;
    std::vector<std::optional<Move>> moves;  // nothing: the player on turn gave it up

    // Reads the "match" argument of a result; throws a Refusal (InvalidParams) when it is
    // malformed or outside the game's seeds and board sizes.
    static FillerReplay Read(const nlohmann::json& args);

    // What the replay came to: the board's winner (0 while undecided), the board in words
    // and the least time the match takes to play, or why the moves do not replay. A move
    // takes at least `moveMs`; a turn given up while a swap was there to make ran out its
    // whole clock, while one with none left passes at once.
    struct Outcome {
        int winner = 0;
        std::string board;
        std::int64_t leastMs = 0;
        std::optional<std::string> problem;
    };
    Outcome Replay(const TileFormats* layouts, std::int64_t moveMs) const;
};

}  // namespace turfswap::server
