// turfswap-load end to end: a tiny load against a server it starts on
// 127.0.0.1 reports every step's figures, a tiny latency run times moves from
// board to board beside the bare relay with both boards alike at the end, a
// taken port or a missing server fails the run, and bad options are refused
// before anything starts. The core lists the server is pinned to are read
// by CoreList, checked here on a machine of a given size, and split between
// nodes; the nodes the pairs sign in at are laid out by LoadOptions.
#include "app/load/CoreList.h"
#include "app/load/FreePort.h"
#include "app/load/LoadOptions.h"
#include "tests/app/LoadReportText.h"
#include "tests/support/ProcessRun.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace turfswap::test {
namespace {

using load::CoreList;

// Three pairs, two of them playing four moves: the idle pair stays out of
// the relay, and so out of the echo's client count.
TEST(LoadTool, TinyLoadReportsEveryStep) {
    const int port = load::FreePort();
    const ProcessResult r = ProcessRun::Run(TURFSWAP_LOAD,
                                            std::string("--server '") + TURFSWAP_SERVER +
                                                "' --pairs 3 --active 2 --moves 4 --interval 5 --seconds 60"
                                                " --workers 2 --cores 0 --port " +
                                                std::to_string(port),
                                            "");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("server pid ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" pinned to core 0, port " + std::to_string(port) + ", SQLite; 3 pairs in 2 worker"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nlogins: "), 6) << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nroom tokens: "), 6) << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nconnected and signed in: "), 6) << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nmatchmaking: "), 3) << r.out;
    const long playing = NumberAfter(r.out, "\nplay: ");
    EXPECT_EQ(playing, 2) << r.out;
    EXPECT_NE(r.out.find(" active pairs played 4 moves each in "), std::string::npos) << r.out;
    EXPECT_EQ(NumberAfter(r.out, " the other "), 1) << r.out;
    // Every move of every playing pair reached the opponent: none lost.
    EXPECT_EQ(NumberAfter(r.out, "\nmove relay latency (mover sends -> opponent receives): "), playing * 4)
        << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nbare WebSocket echo round trip, "), 2 * playing) << r.out;
    EXPECT_NE(r.out.find(" clients, same run: "), std::string::npos) << r.out;
}

// The plain and the verified relay side by side: both runs play the same legal moves to the
// end, and the comparison names both figures.
TEST(LoadTool, BothRelaysAreMeasuredInOneRun) {
    const ProcessResult r = ProcessRun::Run(TURFSWAP_LOAD,
                                            std::string("--server '") + TURFSWAP_SERVER +
                                                "' --pairs 2 --moves 4 --interval 5 --seconds 60 --workers 1"
                                                " --cores 0 --relay both",
                                            "");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("relay: plain, round 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("relay: verified, round 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nmove relay latency (mover sends -> opponent receives): "), 2 * 4)
        << r.out;
    EXPECT_NE(r.out.find("relay CPU per move (the network thread, medians): plain "), std::string::npos)
        << r.out;
}

// Two pairs on a board and two in plain rooms, six moves each: every move is
// timed on both kinds, none is lost, and both boards of each pair end alike.
TEST(LoadTool, LatencyRunTimesMovesBoardToBoardBesideTheBareRelay) {
    const ProcessResult r = ProcessRun::Run(TURFSWAP_LOAD,
                                            std::string("latency --server '") + TURFSWAP_SERVER +
                                                "' --pairs 2 --moves 6 --interval 2 --seconds 60 --cores 0",
                                            "");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("2 pairs on 9 x 9 boards and 2 in plain rooms, at most 6 moves each"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(NumberAfter(r.out, "\nsigned in and paired: "), 8) << r.out;
    EXPECT_EQ(NumberAfter(r.out,
                          "\nmove latency on the room's board (the mover's MakeMove -> the opponent's "
                          "MakeMove done): "),
              2 * 6)
        << r.out;
    EXPECT_EQ(NumberAfter(r.out,
                          "\nbare relay in plain rooms, same run (the mover sends -> the opponent "
                          "receives): "),
              2 * 6)
        << r.out;
    EXPECT_NE(r.out.find("\nboard / bare relay: median "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nboards alike at the end: 2 of 2 board pairs\n"), std::string::npos) << r.out;
}

// A server named by address that nobody runs fails the run at once.
TEST(LoadTool, LatencyRunWithoutItsServerFails) {
    const int port = load::FreePort();
    const ProcessResult r = ProcessRun::Run(
        TURFSWAP_LOAD, "latency --pairs 1 --seconds 10 --address 127.0.0.1:" + std::to_string(port), "");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("no turfswap-server answers at 127.0.0.1:" + std::to_string(port)),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

// A port of 127.0.0.1 held by a listener that accepts and never answers.
class TakenPort {
public:
    TakenPort() : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(socket_, reinterpret_cast<sockaddr*>(&a), len);
        listen(socket_, 8);
        getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~TakenPort() { close(socket_); }
    int Port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

// The server cannot listen on a taken port and ends; the run fails at once
// rather than waiting on the port's holder.
TEST(LoadTool, TakenPortFailsTheRun) {
    const TakenPort taken;
    const ProcessResult r = ProcessRun::Run(
        TURFSWAP_LOAD,
        std::string("--server '") + TURFSWAP_SERVER + "' --pairs 1 --port " + std::to_string(taken.Port()),
        "");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("did not come up"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

struct BadOption {
    const char* arguments;
    const char* error;
};

TEST(LoadTool, BadOptionsAreRefusedBeforeAnythingStarts) {
    const BadOption cases[] = {
        {"--cores x", R"(core list "x": "x" is neither a core number nor a range like 0-3)"},
        {"--cores 1,,2", R"(core list "1,,2": "" is neither a core number)"},
        {"--cores 0-", R"(core list "0-": "0-" is neither a core number)"},
        {"--cores -1", R"(is neither a core number)"},
        {"--cores 3-1", R"(core list "3-1": the range 3-1 runs backwards)"},
        {"--cores 100000", R"(core list "100000": core 100000 is not on this machine)"},
        {"--cores ''", R"(core list "": no cores)"},
        {"--port 65536", "--port: Value 65536 not in range 0 to 65535"},
        {"--port -1", "--port: Value -1 not in range 0 to 65535"},
        {"--port http", "--port: Value http not in range 0 to 65535"},
        {"latency --size 4", "--size: Value 4 not in range 5 to 9"},
        {"latency --pairs 0", "--pairs: Value 0 not in range 1 to 1000"},
        {"latency --address 10.1.2.3:8437", "reaches only a server on this machine"},
        {"latency --address 127.example.org:8437", "reaches only a server on this machine"},
        {"latency --address 127.0.0.1:8437 --port 9000", "--address excludes --port"},
        {"--nodes 0", "--nodes: Value 0 not in range 1 to 8"},
        {"--nodes 9", "--nodes: Value 9 not in range 1 to 8"},
        {"--nodes 2", "--nodes 2 needs --postgres CONN: the nodes share one PostgreSQL database"},
        {"--nodes 3 --redis 127.0.0.1:6379", "--nodes 3 needs --postgres CONN"},
        {"--redis 127.0.0.1:6379", "--redis needs --postgres CONN"},
        {"--nodes 3 --postgres x --port 65534", "--nodes 3 from --port 65534 reaches past port 65535"},
    };
    for (const BadOption& c : cases) {
        const ProcessResult r =
            ProcessRun::Run(TURFSWAP_LOAD, std::string("--server /nonexistent ") + c.arguments, "");
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.arguments << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.arguments;
    }
}

TEST(LoadTool, HelpGivesEveryOptionItsDefault) {
    const ProcessResult r = ProcessRun::Run(TURFSWAP_LOAD, "--help", "");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* option :
         {"--pairs INT:INT in [1 - 100000]=100", "--moves INT:INT in [1 - 100000]=20",
          "--active INT:INT in [0 - 100000]=1000", "--interval INT:INT in [0 - 60000]=200",
          "--seconds INT:INT in [5 - 3600]=120", "--port INT:INT in [0 - 65535]=0", "--cores TEXT:LIST=0",
          "--workers INT:INT in [1 - 4]=2", "--nodes INT:INT in [1 - 8]=1", "--postgres TEXT", "--redis TEXT",
          "[default: with --nodes above 1, a throwaway redis-server",
          "[default: the one next to this program]"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
}

TEST(LoadTool, LatencyHelpGivesEveryOptionItsDefault) {
    const ProcessResult r = ProcessRun::Run(TURFSWAP_LOAD, "latency --help", "");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* option : {"--pairs INT:INT in [1 - 1000]=20", "--moves INT:INT in [1 - 2000]=40",
                               "--size INT:INT in [5 - 9]=9", "--interval INT:INT in [0 - 60000]=50",
                               "--seconds INT:INT in [5 - 3600]=120", "--address TEXT:HOST:PORT",
                               "--port INT:INT in [0 - 65535]=0", "--cores TEXT:LIST=0",
                               "[default: the one next to this program]"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
}

struct GoodList {
    const char* text;
    std::vector<int> cores;
    const char* shortest;
};

TEST(CoreList, ReadsSingleCoresRangesAndBoth) {
    const GoodList cases[] = {
        {"0", {0}, "0"},
        {"7", {7}, "7"},
        {"0-3", {0, 1, 2, 3}, "0-3"},
        {"2,5", {2, 5}, "2,5"},
        {"5,2-3,2", {2, 3, 5}, "2-3,5"},
        {"4-4", {4}, "4"},
        {"0,1,2,6,7", {0, 1, 2, 6, 7}, "0-2,6-7"},
    };
    for (const GoodList& c : cases) {
        std::string error;
        const auto list = CoreList::Parse(c.text, 8, error);
        ASSERT_TRUE(list) << c.text << ": " << error;
        EXPECT_EQ(list->Cores(), c.cores) << c.text;
        EXPECT_EQ(list->Text(), c.shortest) << c.text;
    }
}

TEST(CoreList, RefusesWhatTheMachineLacks) {
    std::string error;
    EXPECT_FALSE(CoreList::Parse("2-4", 4, error));
    EXPECT_EQ(error, R"(core list "2-4": core 4 is not on this machine (it has cores 0-3))");
    EXPECT_FALSE(CoreList::Parse("1", 1, error));
    EXPECT_EQ(error, R"(core list "1": core 1 is not on this machine (it has core 0))");
    EXPECT_TRUE(CoreList::Parse("0-3", 4, error));
}

TEST(CoreList, SplitsIntoRunsForTheNodesAndSharesWhenTooFew) {
    using Lists = std::vector<std::vector<int>>;
    const std::pair<std::vector<int>, int> cases[] = {
        {{0, 1, 2, 3}, 2}, {{0, 1, 2, 3, 4}, 2}, {{0, 1, 2, 3, 4, 5}, 3}, {{2, 5}, 1}, {{0, 1}, 3}, {{4}, 2}};
    const Lists expected[] = {{{0, 1}, {2, 3}}, {{0, 1}, {2, 3, 4}}, {{0, 1}, {2, 3}, {4, 5}},
                              {{2, 5}},         {{0}, {1}, {0}},     {{4}, {4}}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Lists got;
        for (const CoreList& part : CoreList(cases[i].first).Split(cases[i].second))
            got.push_back(part.Cores());
        EXPECT_EQ(got, expected[i]) << "case " << i;
    }
}

// The nodes the pairs' clients sign in at: on one node everything; over
// several, every node holds as many masters and as many second clients, and
// half the pairs (every other block of N) are split across two nodes.
TEST(LoadLayout, SpreadsPairsEvenlyAndHalfOfThemAcrossNodes) {
    for (int nodes : {1, 2, 3}) {
        load::LoadOptions o;
        o.nodes = nodes;
        o.pairs = 4 * nodes;
        std::map<int, int> masters, seconds;
        int across = 0;
        for (int pair = 0; pair < o.pairs; ++pair) {
            const int m = o.NodeOf(pair, true), s = o.NodeOf(pair, false);
            ASSERT_TRUE(m >= 0 && m < nodes && s >= 0 && s < nodes) << nodes << " nodes, pair " << pair;
            ++masters[m];
            ++seconds[s];
            across += m != s;
        }
        for (int node = 0; node < nodes; ++node) {
            EXPECT_EQ(masters[node], 4) << nodes << " nodes, node " << node;
            EXPECT_EQ(seconds[node], 4) << nodes << " nodes, node " << node;
        }
        EXPECT_EQ(across, nodes == 1 ? 0 : o.pairs / 2) << nodes << " nodes";
    }
    // The first block stays on its nodes: a run of as many pairs as nodes needs no redirect.
    load::LoadOptions two;
    two.nodes = 2;
    EXPECT_EQ(std::make_pair(two.NodeOf(0, true), two.NodeOf(0, false)), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(two.NodeOf(1, true), two.NodeOf(1, false)), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(two.NodeOf(2, true), two.NodeOf(2, false)), std::make_pair(0, 1));
    EXPECT_EQ(std::make_pair(two.NodeOf(3, true), two.NodeOf(3, false)), std::make_pair(1, 0));
}

TEST(CoreList, OthersAreTheRestOfTheMachine) {
    EXPECT_EQ(CoreList({2, 5}).Others(8).Cores(), (std::vector<int>{0, 1, 3, 4, 6, 7}));
    EXPECT_EQ(CoreList({0}).Others(1).Cores(), std::vector<int>{});
}

}  // namespace
}  // namespace turfswap::test
