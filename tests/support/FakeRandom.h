// Platform random sources for tests: one that answers a script and counts
// its draws, and one that draws from a seeded engine. Both stand in for the
// platform's own source wherever the code under test takes a PlatformRandom.
#pragma once

#include "rules/Services.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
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

// Uniform draws from a seeded engine; floats include both ends.
class SeededRandom : public PlatformRandom {
public:
    explicit SeededRandom(uint32_t seed = 1) : engine_(seed) {}
    void InitState(int32_t seed) override { engine_.seed(static_cast<uint32_t>(seed)); }
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        ++draws;
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int32_t>(minInclusive, maxExclusive - 1)(engine_);
    }
    float RangeFloat(float minInclusive, float maxInclusive) override {
        ++draws;
        if (maxInclusive <= minInclusive) return minInclusive;
        return std::uniform_real_distribution<float>(minInclusive,
                                                     std::nextafter(maxInclusive, 1e30f))(engine_);
    }
    int64_t draws = 0;

private:
    std::mt19937 engine_;
};

}  // namespace turfswap::test
