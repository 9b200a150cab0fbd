// The platform's own random source: layout picks, rule-set surprises, the
// computer's choices and delays. Seedable, and the same numbers on every
// build and machine for the same seed (the draws do not depend on the
// standard library's distributions), so both peers of a room agree.
#pragma once

#include "rules/Services.h"

#include <cstdint>
#include <random>

namespace turfswap {

class SeededPlatformRandom final : public PlatformRandom {
public:
    // Seeded with seed.
    explicit SeededPlatformRandom(int32_t seed = 0);
    // Re-seeds the source.
    void InitState(int32_t seed) override;
    // Integer in [minInclusive, maxExclusive); minInclusive for an empty range.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override;
    // Float in [minInclusive, maxInclusive], both ends reachable.
    float RangeFloat(float minInclusive, float maxInclusive) override;

private:
    std::mt19937 engine_;
};

}  // namespace turfswap
