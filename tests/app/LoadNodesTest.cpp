// turfswap-load over two server nodes sharing the test PostgreSQL and a
// Redis: both nodes start on ports of their own and a core each, the clients
// sign in at both, and the report gives every node its clients, pairs and
// relay figures beside the total. Two pairs keep to their own nodes (the
// first block of the layout), so the run needs no room shared across nodes.
#include "tests/app/LoadReportText.h"
#include "tests/server/support/TestPostgres.h"
#include "tests/server/support/TestRedis.h"
#include "tests/support/ProcessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace turfswap::test {
namespace {

class LoadNodes : public ::testing::TestWithParam<bool> {};

// With the test Redis given, and with a throwaway redis-server of the tool's own.
TEST_P(LoadNodes, TwoNodesReportEachAndTheTotal) {
    TURFSWAP_REQUIRE_POSTGRES(conn);
    TURFSWAP_REQUIRE_REDIS(place);
    const bool givenRedis = GetParam();
    const ProcessResult r = ProcessRun::Run(TURFSWAP_LOAD,
                                            std::string("--server '") + TURFSWAP_SERVER +
                                                "' --nodes 2 --pairs 2 --moves 3 --interval 5 --seconds 60 "
                                                "--workers 1 --cores 0-1 --postgres \"" +
                                                conn + "\"" + (givenRedis ? " --redis " + place.address : ""),
                                            "");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("2 server nodes sharing PostgreSQL and Redis ", 0), 0u) << r.out;
    if (givenRedis) {
        EXPECT_NE(r.out.find("Redis " + place.address + ": node 1 pid "), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.out.find("(started for this run)") != std::string::npos, !givenRedis) << r.out;
    EXPECT_NE(r.out.find(" pinned to core 0, port "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; node 2 pid "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" pinned to core 1, port "), std::string::npos) << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nlogins: "), 4) << r.out;
    EXPECT_NE(r.out.find("(account creation on PostgreSQL)"), std::string::npos) << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nconnected and signed in: "), 4) << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nmatchmaking: "), 2) << r.out;
    EXPECT_NE(r.out.find("the second joins it by name"), std::string::npos) << r.out;
    // A pair's match may end early on a board that the rules decide or leave without a move.
    const long relayed = NumberAfter(r.out, "\nmove relay latency (mover sends -> opponent receives): ");
    EXPECT_GT(relayed, 0) << r.out;
    long byNode = 0;
    for (const char* who : {"\nnode 1 (port ", "\nnode 2 (port ", "\nall 2 nodes: "}) {
        const std::size_t at = r.out.find(who);
        ASSERT_NE(at, std::string::npos) << who << "\n" << r.out;
        const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
        const bool all = std::string(who) == "\nall 2 nodes: ";
        EXPECT_EQ(NumberAfter(line, ": "), all ? 4 : 2) << line;
        EXPECT_EQ(NumberAfter(line, " clients, pairs held "), all ? 2 : 1) << line;
        EXPECT_NE(line.find("; logins "), std::string::npos) << line;
        // "no samples" counts none.
        const long own = std::max(0L, NumberAfter(line, "both clients on the room's node: "));
        if (all) {
            EXPECT_EQ(own, relayed) << line;
        }
        if (!all) byNode += own;
        EXPECT_NE(line.find("the second from another node: no samples"), std::string::npos) << line;
    }
    EXPECT_EQ(byNode, relayed) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Redis, LoadNodes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Given" : "Throwaway"; });

}  // namespace
}  // namespace turfswap::test
