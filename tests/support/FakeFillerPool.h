// A filler pool of a few fixed players for the matchmaking tests, drawn with
// the test's random source.
#pragma once

#include "meta/FillerPool.h"
#include "rules/Services.h"

#include <vector>

namespace turfswap::test {

class FixedFillerPool final : public FillerPool {
public:
    explicit FixedFillerPool(PlatformRandom& random) : random_(random) {}
    PlayerData RandomOther() override {
        return players[static_cast<size_t>(random_.Range(0, static_cast<int32_t>(players.size())))];
    }
    std::vector<PlayerData> players{{"Pebble", 1180, "0", ""}, {"Marlow", 1215, "1", ""}};

private:
    PlatformRandom& random_;
};

}  // namespace turfswap::test
