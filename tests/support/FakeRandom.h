// Platform random sources for tests: one that answers a script and counts
// its draws, and the platform's own seeded source with a count of its draws.
// Both stand in wherever the code under test takes a PlatformRandom.
#pragma once

#include "platform/core/SeededPlatformRandom.h"
#include "rules/Services.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace turfswap::test {

// Answers the scripted integers and floats in order. Once the integers run out it answers the low end
// of the range; once the floats run out it answers the high end, or repeats the last float when made
// from a list of floats.
class ScriptedRandom : public PlatformRandom {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::vector<float> script)
        : floats(script.begin(), script.end()), repeatLastFloat_(!script.empty()) {}

    void InitState(int32_t) override {}
    int32_t Range(int32_t minInclusive, int32_t) override {
        ++intDraws;
        if (ints.empty()) return minInclusive;
        const int32_t value = ints.front();
        ints.pop_front();
        return value;
    }
    float RangeFloat(float, float maxInclusive) override {
        ++floatDraws;
        if (floats.empty()) return repeatLastFloat_ ? lastFloat_ : maxInclusive;
        lastFloat_ = floats.front();
        floats.pop_front();
        return lastFloat_;
    }

    std::deque<int32_t> ints;
    std::deque<float> floats;
    int intDraws = 0;
    int floatDraws = 0;

private:
    bool repeatLastFloat_ = false;
    float lastFloat_ = 0.0f;
};

// The platform's own seeded source, counting its draws so that a test can also tell that the
// code under test drew nothing.
class SeededRandom : public PlatformRandom {
public:
    explicit SeededRandom(uint32_t seed = 1) : source_(static_cast<int32_t>(seed)) {}
    void InitState(int32_t seed) override { source_.InitState(seed); }
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        ++draws;
        return source_.Range(minInclusive, maxExclusive);
    }
    float RangeFloat(float minInclusive, float maxInclusive) override {
        ++draws;
        return source_.RangeFloat(minInclusive, maxInclusive);
    }
    int64_t draws = 0;

private:
    SeededPlatformRandom source_;
};

}  // namespace turfswap::test
