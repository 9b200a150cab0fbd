#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace turfswap::test {

// Connection string of a fresh, empty schema in the test PostgreSQL that the
// "pg" ctest fixture started; nothing (with the reason) when it is not there.
std::optional<std::string> TestPostgres(std::string& whyNot);

// True when running in CI, where a missing PostgreSQL is a failure.
bool InCi();

}  // namespace turfswap::test

// Declares `var` as a fresh PostgreSQL schema's connection string; without a
// test PostgreSQL the test fails in CI and is skipped (with the reason) elsewhere.
#define TURFSWAP_REQUIRE_POSTGRES(var)                      \
    std::string var;                                        \
    do {                                                    \
        std::string whyNot_;                                \
        auto conn_ = turfswap::test::TestPostgres(whyNot_); \
        if (!conn_) {                                       \
            if (turfswap::test::InCi()) FAIL() << whyNot_;  \
            GTEST_SKIP() << whyNot_;                        \
        }                                                   \
        var = *conn_;                                       \
    } while (0)
