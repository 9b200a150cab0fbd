// The rule-set tests' stand-ins: a platform random source that answers a
// script and counts its draws, a log that keeps its lines, and a board
// fixture that plugs both in.
#pragma once

#include "BoardFixture.h"
#include "rules/CustomRules.h"
#include "rules/Services.h"

#include <deque>
#include <string>
#include <vector>

namespace turfswap::test {

// Answers the scripted integers and floats in order; an empty script answers the low end
// of an integer range and the high end of a float range.
class ScriptedRandom final : public PlatformRandom {
public:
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
        if (floats.empty()) return maxInclusive;
        const float value = floats.front();
        floats.pop_front();
        return value;
    }
    std::deque<int32_t> ints;
    std::deque<float> floats;
    int intDraws = 0;
    int floatDraws = 0;
};

class LinesLog final : public DebugLog {
public:
    void Log(std::string_view text) override { lines.emplace_back(text); }
    void LogError(std::string_view text) override { errors.emplace_back(text); }
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

class RuleSetTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        RulesServices::Set(&log, &random);
    }
    void TearDown() override {
        RulesServices::Set(nullptr, nullptr);
        CustomRules::SetOutlets(nullptr, nullptr);
        BoardTest::TearDown();
    }
    ScriptedRandom random;
    LinesLog log;
};

}  // namespace turfswap::test
