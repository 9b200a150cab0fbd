#include "platform/core/SeededPlatformRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace turfswap {
namespace {

TEST(SeededPlatformRandom, IntegersStayInHalfOpenRange) {
    SeededPlatformRandom random(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t value = random.Range(12345, 12350);
        ASSERT_GE(value, 12345);
        ASSERT_LT(value, 12350);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 5u);  // every value of the range turns up, the max never
    EXPECT_EQ(random.Range(3, 3), 3);
    EXPECT_EQ(random.Range(3, -8), 3);
    const int32_t wide = random.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(SeededPlatformRandom, FloatsIncludeBothEnds) {
    SeededPlatformRandom random(11);
    for (int i = 0; i < 2000; ++i) {
        const float value = random.RangeFloat(-1.5f, 2.5f);
        ASSERT_GE(value, -1.5f);
        ASSERT_LE(value, 2.5f);
    }
    EXPECT_EQ(random.RangeFloat(4.0f, 4.0f), 4.0f);
}

TEST(SeededPlatformRandom, SameSeedSameNumbers) {
    SeededPlatformRandom a(64513);
    SeededPlatformRandom b(1);
    b.InitState(64513);
    std::vector<int32_t> fromA;
    std::vector<int32_t> fromB;
    for (int i = 0; i < 50; ++i) {
        fromA.push_back(a.Range(0, 1000));
        fromB.push_back(b.Range(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    // Pinned: the numbers do not depend on the standard library's distributions.
    SeededPlatformRandom pinned(12345);
    std::vector<int32_t> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(pinned.Range(0, 1000000));
    EXPECT_EQ(draws, (std::vector<int32_t>{939621, 293313, 277801, 680318}));
}

// Both peers of a room draw the same layout only if every build splits a draw alike: the
// first engine draw is the high word, the second the low word.
TEST(SeededPlatformRandom, FirstEngineDrawIsTheHighWord) {
    constexpr int64_t kSpan = 1000000007;
    SeededPlatformRandom random(64513);
    std::mt19937 engine(64513);
    for (int i = 0; i < 3; ++i) {
        const uint64_t high = engine();
        const uint64_t low = engine();
        EXPECT_EQ(random.Range(0, static_cast<int32_t>(kSpan)),
                  static_cast<int32_t>(((high << 32) | low) % kSpan));
    }
}

}  // namespace
}  // namespace turfswap
