// The rules of the towns and the daily bar, on plain numbers: the town score
// of a rating and a blocker score, the town it reaches, the progress inside
// that town, the score the next town begins at, the blocker step of one
// online match, and the sizes of the daily bar and its payout.
//
// With B = scoreMultiplier x (1200 - maxBlocker) = 600 and 800 points per
// town, a new player (rating 1200 or none, blocker 0) scores 600 in town 0,
// which ends at 1400; the next town already begins one point early (1399 is
// town 1). Scores are worked in 64 bits and kept within int32, so no stored
// rating, however damaged, overflows them.
#pragma once

#include "profile/Prefs.h"

#include <cstdint>

namespace turfswap::TownRules {

// Ratings below the floor count as the floor.
inline constexpr int32_t kEloFloor = 1200;
// The score of a new player, where town 0 begins.
inline constexpr int32_t kBase = Prefs::scoreMultiplier * (kEloFloor - Prefs::maxBlocker);
// Points on a full daily bar, and the tickets it pays.
inline constexpr int32_t kBarPoints = 10;
inline constexpr int32_t kBarTickets = 5;

// The town score of a rating with a blocker score.
int32_t Score(int64_t elo, int32_t blocker);
// The town of a score among `towns` towns (at least one): 0 below kBase, the last one beyond it.
int32_t Town(int32_t score, int32_t towns);
// Progress inside `town`, 0 upward: 1 at the next town's start; past 1 in the last town.
float Percent(int32_t score, int32_t town);
// The score at which `town` begins, and the one at which the next town begins.
int32_t Start(int32_t town);
int32_t Needed(int32_t town);
// The blocker score after one more online match: 1.75 % of what is left up to maxBlocker,
// to the nearest point with halves to the even one (0 -> 18 -> 35).
int32_t NextBlocker(int32_t blocker);
// Whole coin flyers for a payout, each carrying Prefs::coinsInFlyer: rounded up (10 -> 1).
int32_t CoinFlyers(int32_t coins);

}  // namespace turfswap::TownRules
