// Where a filler match's opponent comes from: a player of the leaderboard to
// pose as the opponent (LeaderBoards answers it).
#pragma once

#include "match/PlayerData.h"

namespace turfswap {

class FillerPool {
public:
    virtual ~FillerPool() = default;
    // A player to pose as the opponent of the coming filler match.
    virtual PlayerData RandomOther() = 0;
};

}  // namespace turfswap
