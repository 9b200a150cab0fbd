// Three turfswap-server processes on one PostgreSQL and one Redis: the
// leaderboard read from any of them agrees, also once Redis has lost it, and
// a client that spreads its logins and connections over all of them meets
// one limit.
#include "server/RedisLink.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestPostgres.h"
#include "tests/server/support/TestRedis.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace turfswap::test;
using Json = nlohmann::json;

namespace {

// The settings of one node of a test's pair.
std::vector<std::string> Node(const TestRedisPlace& redis, const std::string& postgres,
                              std::vector<std::string> more = {}) {
    std::vector<std::string> s{"--redis",    redis.address, "--redis-prefix",
                               redis.prefix, "--postgres",  postgres};
    s.insert(s.end(), more.begin(), more.end());
    return s;
}

// A filler match left before its first move: a loss, 16 points against a made-up opponent.
HttpAnswer DeclareLoss(std::uint16_t port, const TestPlayer& p) {
    const Json match = {{"seed", 70000}, {"gridSize", 9}, {"swapped", false}, {"moves", Json::array()}};
    return TestClient::Post(
        port, "ExecuteCloudFunction",
        {{"functionName", "declareResult"},
         {"functionParameter", {{"idGame", p.id}, {"winner", 2}, {"opponentId", ""}, {"match", match}}}},
        p.session);
}

// {playerId, position, statValue} of the whole leaderboard as one node reads it.
Json Board(std::uint16_t port, const TestPlayer& reader) {
    auto top = TestClient::Post(port, "GetLeaderboard",
                                {{"statisticName", "Elo"}, {"startPosition", 0}, {"maxResultsCount", 100}},
                                reader.session);
    EXPECT_EQ(top.status, 200) << top.body;
    const Json reply = top.Json();
    Json out = Json::array();
    for (const auto& e : reply["leaderboard"]) out.push_back({e["playerId"], e["position"], e["statValue"]});
    return out;
}

// The window of three around a player as one node reads it, and the player's position in it.
Json Around(std::uint16_t port, const TestPlayer& reader, const TestPlayer& of, std::int64_t& position) {
    Json reply = TestClient::Post(port, "GetLeaderboardAroundPlayer",
                                  {{"statisticName", "Elo"}, {"playerId", of.id}, {"maxResultsCount", 3}},
                                  reader.session)
                     .Json();
    position = -1;
    for (const auto& e : reply["leaderboard"])
        if (e["playerId"] == of.id) position = e["position"];
    return reply;
}

TEST(SharedNodesProcess, TheLeaderboardReadFromAnyNodeAgreesAlsoAfterRedisLostIt) {
    TURFSWAP_REQUIRE_POSTGRES(postgres);
    TURFSWAP_REQUIRE_REDIS(redis);
    ServerProcess a(Node(redis, postgres)), b(Node(redis, postgres)), c(Node(redis, postgres));
    ASSERT_TRUE(a.WaitUp());
    ASSERT_TRUE(b.WaitUp());
    ASSERT_TRUE(c.WaitUp());
    const std::uint16_t ports[] = {a.Port(), b.Port(), c.Port()};
    std::vector<TestPlayer> p;
    for (int i = 0; i < 4; ++i) {
        auto player = TestClient::SignIn(ports[i % 3], "shared-board-" + std::to_string(i));
        ASSERT_TRUE(player);
        p.push_back(*player);
    }
    // All at 1200, in the order they were made; then player 1 loses through node b.
    ASSERT_EQ(DeclareLoss(b.Port(), p[1]).status, 200);
    const Json want = {{p[0].id, 0, 1200}, {p[2].id, 1, 1200}, {p[3].id, 2, 1200}, {p[1].id, 3, 1184}};
    EXPECT_EQ(Board(a.Port(), p[0]), want);
    EXPECT_EQ(Board(b.Port(), p[2]), want);
    EXPECT_EQ(Board(c.Port(), p[3]), want);
    std::int64_t onA = 0, onB = 0, onC = 0;
    EXPECT_EQ(Around(a.Port(), p[0], p[1], onA), Around(b.Port(), p[3], p[1], onB));
    EXPECT_EQ(Around(c.Port(), p[2], p[1], onC), Around(b.Port(), p[3], p[1], onB));
    EXPECT_EQ(onA, 3);
    EXPECT_EQ(onB, 3);
    EXPECT_EQ(onC, 3);

    // Redis loses every key of these nodes, as in a flush: the next read builds the set from
    // PostgreSQL, and a change made after it shows on the other node.
    turfswap::server::RedisLink link(redis.address);
    for (const auto& key : link.Command({"KEYS", redis.prefix + "*"}).elements)
        link.Command({"DEL", key.text});
    EXPECT_EQ(Board(b.Port(), p[3]), want);
    ASSERT_EQ(DeclareLoss(a.Port(), p[0]).status, 200);
    const Json after = {{p[2].id, 0, 1200}, {p[3].id, 1, 1200}, {p[0].id, 2, 1184}, {p[1].id, 3, 1184}};
    EXPECT_EQ(Board(b.Port(), p[1]), after);
    EXPECT_EQ(Board(a.Port(), p[1]), after);
    EXPECT_EQ(Board(c.Port(), p[1]), after);
    EXPECT_EQ(Around(b.Port(), p[2], p[0], onB), Around(a.Port(), p[2], p[0], onA));
    EXPECT_EQ(onA, 2);
    EXPECT_EQ(onB, 2);
}

// Opens room-service connections from `from` until one is refused (at most `most`).
std::vector<std::unique_ptr<RoomSocket>> OpenUntilRefused(std::uint16_t port, const char* from, int most) {
    std::vector<std::unique_ptr<RoomSocket>> open;
    for (int i = 0; i < most; ++i) {
        auto s = std::make_unique<RoomSocket>(port, from);
        if (!s->Open()) break;
        open.push_back(std::move(s));
    }
    return open;
}

// Waits until a connection from `from` is let in (false when none is within ten seconds).
bool LetInWithin10s(std::uint16_t port, const char* from) {
    for (int i = 0; i < 100; ++i) {
        if (RoomSocket(port, from).Open()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(SharedNodesProcess, LoginsAndConnectionsSpreadOverAllNodesMeetOneLimit) {
    TURFSWAP_REQUIRE_POSTGRES(postgres);
    TURFSWAP_REQUIRE_REDIS(redis);
    const std::vector<std::string> limits{"--login-burst",     "3", "--login-rate", "1",
                                          "--max-per-address", "3", "--node-ttl",   "1000"};
    ServerProcess a(Node(redis, postgres, limits)), b(Node(redis, postgres, limits)),
        c(Node(redis, postgres, limits));
    ASSERT_TRUE(a.WaitUp());
    ASSERT_TRUE(b.WaitUp());
    ASSERT_TRUE(c.WaitUp());

    // Three logins of one device at once, one on each node; the fourth waits a minute on any.
    const Json login = {{"customId", "one-device"}, {"createAccount", true}};
    for (std::uint16_t port : {a.Port(), b.Port(), c.Port()})
        EXPECT_EQ(TestClient::Post(port, "LoginWithCustomId", login).status, 200) << port;
    for (std::uint16_t port : {c.Port(), b.Port(), a.Port()}) {
        auto over = TestClient::Post(port, "LoginWithCustomId", login);
        EXPECT_EQ(over.status, 429) << port << over.body;
        EXPECT_EQ(over.Json()["error"], "TooManyRequests");
        ASSERT_FALSE(over.retryAfter.empty()) << port;
        EXPECT_GE(std::stoi(over.retryAfter), 59) << port;
        EXPECT_LE(std::stoi(over.retryAfter), 60) << port;
    }
    EXPECT_EQ(
        TestClient::Post(b.Port(), "LoginWithCustomId", {{"customId", "other"}, {"createAccount", true}})
            .status,
        200)
        << "another device has its own bucket";

    // Three connections from one address in all: two on a, one on b, and no more on any.
    auto onA = OpenUntilRefused(a.Port(), "127.0.0.2", 2);
    ASSERT_EQ(onA.size(), 2u);
    auto onB = OpenUntilRefused(b.Port(), "127.0.0.2", 5);
    EXPECT_EQ(onB.size(), 1u);
    EXPECT_FALSE(RoomSocket(c.Port(), "127.0.0.2").Open());
    EXPECT_FALSE(RoomSocket(a.Port(), "127.0.0.2").Open());
    EXPECT_TRUE(RoomSocket(a.Port(), "127.0.0.3").Open()) << "another address has its own count";
    // One ends on a: its place is free on b.
    onA.pop_back();
    EXPECT_TRUE(LetInWithin10s(b.Port(), "127.0.0.2"));
    // A killed node's connections stop counting once its key has expired (node-ttl).
    a.Kill();
    onA.clear();
    auto later = OpenUntilRefused(b.Port(), "127.0.0.2", 5);
    for (int i = 0; i < 50 && later.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto more = OpenUntilRefused(b.Port(), "127.0.0.2", 5);
        for (auto& s : more) later.push_back(std::move(s));
    }
    EXPECT_EQ(later.size(), 2u) << "b's own one and two more";
}

}  // namespace
