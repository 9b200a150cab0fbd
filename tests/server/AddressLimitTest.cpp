/*
 * Checks the two limits the server puts on its clients: how many connections one address may hold
 * at once, and how fast one key may make calls. A place is taken into a Hold and given back when
 * that Hold ends or is overwritten. The rate limiter is handed the time in milliseconds, so its
 * waits can be checked exactly without sleeping.
 */
#include "server/AddressLimit.h"
#include "server/RateLimiter.h"

#include <gtest/gtest.h>

#include <optional>

using namespace turfswap::server;

namespace {

TEST(AddressLimit, KeysCountOneClientOnce) {
    struct Case {
        const char* address;
        const char* key;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"::ffff:203.0.113.9", "203.0.113.9"},  // IPv4 through an IPv6 socket
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff::1", "2001:db8:1:2::/64"},  // the same network
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) EXPECT_EQ(AddressLimit::Key(c.address), c.key) << c.address;
}

TEST(AddressLimit, PlacesAreTakenUpToTheLimitAndGivenBack) {
    AddressLimit limit(2);
    // The optionals let the test end a Hold at a chosen point with reset().
    std::optional<AddressLimit::Hold> a(std::in_place), b(std::in_place);
    AddressLimit::Hold c, other;
    EXPECT_TRUE(limit.Take("1.2.3.4", *a));
    EXPECT_TRUE(limit.Take("1.2.3.4", *b));
    EXPECT_FALSE(limit.Take("1.2.3.4", c));
    EXPECT_EQ(c.Key(), "") << "a refusal holds nothing";
    EXPECT_TRUE(limit.Take("5.6.7.8", other));
    EXPECT_EQ(limit.Count("1.2.3.4"), 2u);
    AddressLimit::Hold moved = std::move(*b);  // a place moves with its connection
    b.reset();
    EXPECT_EQ(limit.Count("1.2.3.4"), 2u);
    EXPECT_EQ(moved.Key(), "1.2.3.4");
    a.reset();
    EXPECT_TRUE(limit.Take("1.2.3.4", c));
    // Assigning an empty Hold gives back the place held before.
    moved = AddressLimit::Hold();
    c = AddressLimit::Hold();
    EXPECT_EQ(limit.Count("1.2.3.4"), 0u);
    EXPECT_EQ(limit.Addresses(), 1u) << "an address with no connection is forgotten";
}

TEST(RateLimiter, SaysHowLongToWait) {
    RateLimiter limit(0.5, 2);  // one call every two seconds, two at once
    EXPECT_TRUE(limit.Spend("k", 0));
    EXPECT_TRUE(limit.Spend("k", 0));
    EXPECT_EQ(limit.WaitMs("k", 0), 2000);
    EXPECT_FALSE(limit.Spend("k", 500));
    // At 500 ms a quarter of a call has refilled; the missing 0.75 at 0.5 calls a second takes
    // 1500 ms.
    EXPECT_EQ(limit.WaitMs("k", 500), 1500) << "a refusal spends nothing";
    EXPECT_EQ(limit.WaitMs("k", 2000), 0);
    EXPECT_EQ(limit.WaitMs("other", 0), 0);
}

}  // namespace
