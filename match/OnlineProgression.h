// The online progression (towns), as the end screen reaches it: the town
// score of a rating (0: the stored rating) and the progress an online match
// adds, given the rating before it. The meta-game's towns answer it.
#pragma once

#include <cstdint>

namespace turfswap {

class OnlineProgression {
public:
    virtual ~OnlineProgression() = default;
    virtual int32_t GetCurrentTownProgression(int32_t elo) = 0;
    virtual void AddProgress(int32_t oldElo) = 0;
};

}  // namespace turfswap
