// The rule-set tests' fixture: the board fixture with a scripted platform
// random source and a recording log plugged in.
#pragma once

#include "rules/CustomRules.h"
#include "rules/Services.h"
#include "tests/support/BoardTest.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/RecordingLog.h"

namespace turfswap::test {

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
    RecordingLog log;
};

}  // namespace turfswap::test
