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
        Rewire([&](SceneParts& parts) {
            parts.log = &log;
            parts.random = &random;
        });
    }
    ScriptedRandom random;
    RecordingLog log;
};

}  // namespace turfswap::test
