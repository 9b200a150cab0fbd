#include "platform/core/SeededPlatformRandom.h"

namespace turfswap {

SeededPlatformRandom::SeededPlatformRandom(int32_t seed) {
    InitState(seed);
}

void SeededPlatformRandom::InitState(int32_t seed) {
    engine_.seed(static_cast<uint32_t>(seed));
}

int32_t SeededPlatformRandom::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Two 32-bit draws make the modulo bias negligible for any int32 span. The first draw is the
    // high word: they are made in separate statements, as the order of two calls inside one
    // expression is the compiler's choice, and both peers of a room must draw alike.
    const uint64_t high = engine_();
    const uint64_t low = engine_();
    const uint64_t draw = (high << 32) | low;
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float SeededPlatformRandom::RangeFloat(float minInclusive, float maxInclusive) {
    // A draw in [0, 1] with both ends included.
    const double unit = static_cast<double>(engine_()) / static_cast<double>(std::mt19937::max());
    const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * unit;
    return static_cast<float>(value);
}

}  // namespace turfswap
