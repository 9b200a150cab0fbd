/*
 * Pins the random generator to exact numbers, so a change in its arithmetic, its re-basing or its
 * state text shows at once. Next, NextRange and Choice all draw from one sequence, and most tests
 * start it at 12345. The state is three numbers: the current seed, the base it was started from
 * and the draws taken since. The 112th draw moves the base up by 7 and restarts the count, and the
 * state text carries all three so that a restored generator continues the same sequence.
 */
#include "app/turfswap/SceneWiring.h"
#include "rules/RandomGenerator.h"
#include "rules/Services.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace turfswap {
namespace {

TEST(RandomGenerator, WorkedExampleDraws) {
    RandomGenerator generator;
    generator.SetSeed(12345);
    EXPECT_EQ(generator.Next(), 1406932606);
    EXPECT_EQ(generator.Next(), 654583775);
    EXPECT_EQ(generator.Next(), 1449466924);
    // Three draws above and 108 here make 111, the last one still on the old base.
    for (int i = 4; i < 112; ++i) generator.Next();
    EXPECT_EQ(generator.origSeed, 12345);
    EXPECT_EQ(generator.Next(), 541604729);  // the 112th draw: one step from the new base 12352
    EXPECT_EQ(generator.origSeed, 12352);
}

TEST(RandomGenerator, WorkedExampleRangedDraws) {
    RandomGenerator generator;
    generator.SetSeed(12345);
    std::vector<int64_t> draws;
    // The upper bound is left out: the width is 6 - 1 = 5, and the result is the start plus the
    // draw's remainder by it. 1406932606 % 5 is 1, which gives 2; 654583775 % 5 is 0, which gives
    // 1.
    for (int i = 0; i < 12; ++i) draws.push_back(generator.NextRange(1, 6));
    EXPECT_EQ(draws, (std::vector<int64_t>{2, 1, 5, 4, 4, 5, 3, 4, 1, 3, 5, 3}));
}

TEST(RandomGenerator, EmptyAndNegativeRanges) {
    RandomGenerator generator;
    generator.SetSeed(12345);
    EXPECT_EQ(generator.NextRange(10, 10), 10 + 1406932606);  // width 0: start + the raw draw
    EXPECT_EQ(generator.NextRange(10, 9), 10);                // width -1: start
    EXPECT_EQ(generator.seedRollTimes, 2);                    // both still drew
}

TEST(RandomGenerator, StretchesAndRebase) {
    RandomGenerator generator;
    generator.SetSeed(12345);
    for (int i = 0; i < 111; ++i) generator.Next();
    EXPECT_EQ(generator.seedRollTimes, 111);
    // The draw that re-bases returns a number but is not counted, so the count reads 0 after it
    // and not 1.
    generator.Next();
    EXPECT_EQ(generator.seedRollTimes, 0);
    EXPECT_EQ(generator.origSeed, 12352);

    // RotateSeed re-bases even without a draw since the last re-base.
    generator.RotateSeed();
    EXPECT_EQ(generator.origSeed, 12359);
    EXPECT_EQ(generator.seed, 12359);
    EXPECT_EQ(generator.seedRollTimes, 0);
}

TEST(RandomGenerator, StateText) {
    RandomGenerator generator;
    generator.SetSeed(12345);
    EXPECT_EQ(generator.GetStateAsString(), "12345,12345,0,");
    generator.Next();
    EXPECT_EQ(generator.GetStateAsString(), "1406932606,12345,1,");

    RandomGenerator restored;
    // This generator was never seeded by the test; the text alone must be enough to continue with
    // the second draw.
    restored.SetStateFromString("1406932606,12345,1,");
    EXPECT_EQ(restored.Next(), 654583775);
    EXPECT_EQ(restored.seedRollTimes, 2);
}

TEST(RandomGenerator, BadStateTextChangesNothing) {
    const char* bad[] = {
        "",        "1,2",     "1,2,",    "a,2,3,", "1,2,3x,",   "1, 2,3,", "+1,2,3,", "99999999999,1,1,",
        "-5,1,1,", "1,-1,1,", "1,1,-1,", ",,,",    "0x10,1,1,", "1.5,1,1,"};
    for (const char* text : bad) {
        RandomGenerator generator;
        generator.SetSeed(777);
        // After a draw the seed differs from the base. A half-applied text would show: "1,1,-1,"
        // would leave 1 in both before its last number is refused.
        generator.Next();
        const std::string before = generator.GetStateAsString();
        generator.SetStateFromString(text);
        EXPECT_EQ(generator.GetStateAsString(), before) << "text: " << text;
    }
}

TEST(RandomGenerator, ChoiceAndFirstRegistered) {
    SceneWiring blank(SceneParts{});
    {
        RandomGenerator first;
        RandomGenerator second;
        EXPECT_EQ(RandomGenerator::instance, &first);
        first.SetSeed(12345);
        const int64_t options[] = {10, 20, 30};
        // 1406932606 % 3 is 1, so the pick is 20.
        EXPECT_EQ(first.Choice(options), options[1406932606 % 3]);
        EXPECT_EQ(first.Choice({}), 0);
    }
    // Locals go in reverse order, so second is already gone when first is destroyed and nothing is
    // left to register.
    EXPECT_EQ(RandomGenerator::instance, nullptr);
}

TEST(RandomGenerator, SelfTestRunsOnceWhenSwitchedOn) {
    RandomGenerator generator;
    test::RecordingLog log;
    generator.Update(log);
    EXPECT_TRUE(log.lines.empty());
    // Update clears the switch itself, so the call after this one writes the eight lines and the
    // last one adds none.
    generator.runner = true;
    generator.Update(log);
    EXPECT_FALSE(generator.runner);
    EXPECT_EQ(generator.runTimes, 1);
    ASSERT_EQ(log.lines.size(), 8u);      // six counters, the seed, the draws
    EXPECT_EQ(log.lines[4], "0.000000");  // values mod 4 never reach the last two counters
    EXPECT_EQ(log.lines[7].size(), 10000u);
    generator.Update(log);
    EXPECT_EQ(log.lines.size(), 8u);
}

}  // namespace
}  // namespace turfswap
