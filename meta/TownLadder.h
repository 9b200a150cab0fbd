// The player on the ladder of towns, as the store holds it: the town score
// and town of a rating (0: the stored rating) with the stored blocker score,
// the progress inside the current town, the progress an online match adds
// (the blocker step, a newly reached town announced once, the highest score
// kept), and the backgrounds of online matches in the current town. It is the
// match's OnlineProgression and MatchTowns, and the home screen's towns.
//
// A stored blocker score outside 0..maxBlocker is read as 0 and logged (once
// for each damaged value); the next match writes a sound one.
#pragma once

#include "match/MatchTowns.h"
#include "match/OnlineProgression.h"
#include "meta/TownData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class DebugLog;
class KeyValueStore;

class TownLadder final : public OnlineProgression, public MatchTowns {
public:
    TownLadder(KeyValueStore& store, DebugLog& log, TownData towns);

    int32_t GetCurrentTownProgression(int32_t elo) override;
    // The town of a rating (0: the stored one), within the towns.
    int32_t GetCurrentTown(int32_t elo);
    float GetCurrentTownPercent();
    int32_t GetScoreNeededForNextTown();
    // Where the current town begins (the unlock panel's first number).
    int32_t TownStart();
    void AddProgress(int32_t oldElo) override;
    std::vector<std::string> OnlineBackgrounds() override;

    // The stored blocker score, checked.
    int32_t BlockerScore();
    // A stored integer within lo..hi, else `fallback`, logged once for each damaged value.
    int32_t Checked(std::string_view key, int32_t lo, int32_t hi, int32_t fallback);
    const TownData& Towns() const { return towns_; }

private:
    KeyValueStore& store_;
    DebugLog& log_;
    TownData towns_;
    std::vector<std::string> logged_;  // the damaged values already logged, "key=value"
};

}  // namespace turfswap
