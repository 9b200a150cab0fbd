// The rate limits in the shared Redis give the verdicts and waits the
// buckets in memory give, for every node that spends them, spend all of a
// call's buckets or none, and leave nothing behind once they have refilled.
#include "server/RedisLink.h"
#include "server/SharedLimits.h"
#include "tests/server/support/TestRedis.h"

#include <gtest/gtest.h>

#include <random>

namespace turfswap::test {
namespace {

using server::LocalRateLimits;
using server::RateCharge;
using server::RateLimits;
using server::RateRule;
using server::RedisLink;
using server::SharedLimits;

const RateRule kPerMinute{"minute", 10.0 / 60.0, 10, "over the minute"};
const RateRule kPerHour{"hour", 30.0 / 3600.0, 3, "over the hour"};
const RateRule kPerSecond{"second", 5, 20, "over the second"};

TEST(SharedLimits, SameVerdictsAndWaitsAsInMemory) {
    TURFSWAP_REQUIRE_REDIS(redis);
    RedisLink link(redis.address);
    SharedLimits shared(link, redis.prefix);
    LocalRateLimits local;
    std::mt19937 rng(5);
    std::int64_t now = 1'700'000'000'000;
    const std::vector<RateCharge> calls[] = {
        {{&kPerMinute, "device-a"}},
        {{&kPerMinute, "device-b"}, {&kPerHour, "1.2.3.4"}},
        {{&kPerSecond, "player"}},
        {{&kPerMinute, "device-a"}, {&kPerHour, "1.2.3.4"}, {&kPerSecond, "player"}},
    };
    int refusals = 0;
    for (int i = 0; i < 2000; ++i) {
        now += static_cast<std::int64_t>(rng() % (i % 200 < 100 ? 50 : 20000));
        const auto& charges = calls[rng() % std::size(calls)];
        const bool spend = rng() % 4 != 0;
        const auto want = spend ? local.Spend(charges, now) : local.Check(charges, now);
        const auto got = spend ? shared.Spend(charges, now) : shared.Check(charges, now);
        ASSERT_EQ(want.refused, got.refused) << "call " << i;
        ASSERT_EQ(want.waitMs, got.waitMs) << "call " << i;
        refusals += !want.Passed();
    }
    EXPECT_GT(refusals, 100) << "the sequence reaches the limits";
}

TEST(SharedLimits, NodesShareABucketAndACallSpendsAllOrNothing) {
    TURFSWAP_REQUIRE_REDIS(redis);
    RedisLink a(redis.address), b(redis.address);
    SharedLimits first(a, redis.prefix), second(b, redis.prefix);
    const std::int64_t now = 1'000'000;
    // Calls spread over two nodes spend one bucket.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE((i % 2 ? first : second).Spend({{&kPerHour, "5.6.7.8"}}, now).Passed()) << i;
    auto over = first.Spend({{&kPerHour, "5.6.7.8"}}, now);
    EXPECT_EQ(over.refused, 0);
    EXPECT_EQ(over.waitMs, 120000) << "one call back every two minutes";
    EXPECT_EQ(second.Check({{&kPerHour, "5.6.7.8"}}, now + 119999).waitMs, 1);
    EXPECT_TRUE(second.Check({{&kPerHour, "5.6.7.8"}}, now + 120000).Passed());

    // The second bucket is empty: the first keeps its calls.
    auto refused = second.Spend({{&kPerMinute, "device"}, {&kPerHour, "5.6.7.8"}}, now);
    EXPECT_EQ(refused.refused, 1);
    const std::string device = first.Key({&kPerMinute, "device"});
    EXPECT_EQ(device, redis.prefix + "limit:minute:device");
    EXPECT_EQ(a.Command({"EXISTS", device}).integer, 0) << "nothing spent, nothing kept";
    EXPECT_TRUE(first.Check({{&kPerMinute, "device"}}, now).Passed());
    EXPECT_EQ(a.Command({"EXISTS", device}).integer, 0) << "a check keeps nothing";

    // A spent bucket lives as long as it takes to refill: one call at 10 a minute, 6 s.
    EXPECT_TRUE(first.Spend({{&kPerMinute, "device"}}, now).Passed());
    const auto ttl = a.Command({"PTTL", device}).integer;
    EXPECT_GT(ttl, 5000);
    EXPECT_LE(ttl, 6001);
}

}  // namespace
}  // namespace turfswap::test
