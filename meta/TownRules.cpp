/*
 * Stateless arithmetic: Score turns a rating into points, Town turns points into a town, and
 * Start, Needed and Percent measure from that town.
 */
#include "meta/TownRules.h"

#include <algorithm>
#include <limits>

namespace turfswap::TownRules {

namespace {
// The blocker step's share of what is left, in ten-thousandths.
constexpr int64_t kStepShare = 175;
constexpr int64_t kShareScale = 10000;

int32_t Clamped(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

int32_t Score(int64_t elo, int32_t blocker) {
    return Clamped((std::max<int64_t>(kEloFloor, elo) + blocker - Prefs::maxBlocker) *
                   Prefs::scoreMultiplier);
}

int32_t Town(int32_t score, int32_t towns) {
    if (score < kBase || towns <= 1) return 0;
    // The added 1 makes a town begin a point early: 1399 - 600 + 1 = 800, and 800 / 800 is town 1.
    const int64_t town = (int64_t{score} - kBase + 1) / Prefs::scorePerCity;
    return static_cast<int32_t>(std::min<int64_t>(town, towns - 1));
}

int32_t Start(int32_t town) {
    return Clamped(kBase + int64_t{Prefs::scorePerCity} * town);
}

int32_t Needed(int32_t town) {
    return Clamped(kBase + int64_t{Prefs::scorePerCity} * (int64_t{town} + 1));
}

float Percent(int32_t score, int32_t town) {
    const int32_t start = Start(town);
    // Town moves up one point before Start does, so 1399 in town 1 would otherwise give a negative
    // share.
    if (score < start) return 0;
    return static_cast<float>(int64_t{score} - start) / static_cast<float>(Prefs::scorePerCity);
}

int32_t NextBlocker(int32_t blocker) {
    const int64_t left = std::max<int64_t>(0, int64_t{Prefs::maxBlocker} - blocker);
    const int64_t share = left * kStepShare;
    int64_t step = share / kShareScale;
    const int64_t rest = share % kShareScale;
    // With 1000 left, share is 175000: step 17 and rest 5000, an exact half, and as 17 is odd it
    // becomes 18.
    if (rest * 2 > kShareScale || (rest * 2 == kShareScale && step % 2 == 1)) ++step;
    return static_cast<int32_t>(std::min<int64_t>(int64_t{blocker} + step, Prefs::maxBlocker));
}

int32_t CoinFlyers(int32_t coins) {
    if (coins <= 0) return 0;
    return static_cast<int32_t>((int64_t{coins} + Prefs::coinsInFlyer - 1) / Prefs::coinsInFlyer);
}

}  // namespace turfswap::TownRules
