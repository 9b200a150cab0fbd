// Where a filler match's opponent comes from: a player of the leaderboard to
// pose as the opponent. The leaderboards fill it once they load; until then
// a short list of made-up players stands in (their empty ids make the
// backend rate the match against the start rating).
#pragma once

#include "match/PlayerData.h"

#include <vector>

namespace turfswap {

class PlatformRandom;

class FillerPool {
public:
    virtual ~FillerPool() = default;
    // A player to pose as the opponent of the coming filler match.
    virtual PlayerData RandomOther() = 0;
};

// The made-up players, drawn with the platform random source.
class StandInFillerPool final : public FillerPool {
public:
    explicit StandInFillerPool(PlatformRandom& random);
    PlayerData RandomOther() override;
    const std::vector<PlayerData>& Players() const { return players_; }

private:
    PlatformRandom& random_;
    std::vector<PlayerData> players_;
};

}  // namespace turfswap
