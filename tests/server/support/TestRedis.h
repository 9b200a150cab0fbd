#pragma once

#include "tests/server/support/TestPostgres.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace turfswap::test {

// HOST:PORT of the throwaway Redis that the "redis" ctest fixture started,
// and a key prefix no other test uses; nothing (with the reason) when Redis
// is not there.
struct TestRedisPlace {
    std::string address;
    std::string prefix;
};
std::optional<TestRedisPlace> TestRedis(std::string& whyNot);

}  // namespace turfswap::test

// Declares `var` as a TestRedisPlace; without a test Redis the test fails in
// CI and is skipped (with the reason) elsewhere.
#define TURFSWAP_REQUIRE_REDIS(var)                        \
    turfswap::test::TestRedisPlace var;                    \
    do {                                                   \
        std::string whyNot_;                               \
        auto place_ = turfswap::test::TestRedis(whyNot_);  \
        if (!place_) {                                     \
            if (turfswap::test::InCi()) FAIL() << whyNot_; \
            GTEST_SKIP() << whyNot_;                       \
        }                                                  \
        var = *place_;                                     \
    } while (0)
