// Three turfswap-server nodes on one PostgreSQL and one Redis, as their own
// processes: two players who sign in at different nodes are matched for the
// same board size (one of them is sent to the node that holds the room) and
// play a whole match there to the board's result; every node counts the
// players of every live node, and a node killed stops counting.
#include "app/paths/GamePaths.h"
#include "protocol/MoveMessage.h"
#include "rules/TileFormats.h"
#include "server/PostgresStorage.h"
#include "server/RoomBoard.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestRedis.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace turfswap::test {
namespace {

using Json = nlohmann::json;
using server::RoomBoard;

constexpr int kGridSize = 5;

Json Status(const ServerProcess& node) {
    auto s = TestClient::Get(node.Port(), "/status");
    return s.status == 200 ? s.Json() : Json::object();
}

// Three nodes sharing the test's own PostgreSQL schema and Redis prefix, started together
// on the fresh schema, and two players signed in at the first and the second.
struct NodesProcess : ::testing::Test {
    std::vector<std::unique_ptr<ServerProcess>> nodes;
    std::string postgres;
    std::optional<TestPlayer> pa, pb;
    std::unique_ptr<RoomSocket> a, b;

    void SetUp() override {
        TURFSWAP_REQUIRE_REDIS(redis);
        TURFSWAP_REQUIRE_POSTGRES(pg);
        postgres = pg;
        const std::vector<std::string> settings = {
            "--redis", redis.address, "--redis-prefix", redis.prefix, "--postgres",
            postgres,  "--node-ttl",  "1000",           "--turn-ms",  "4000"};
        for (int i = 0; i < 3; ++i) nodes.push_back(std::make_unique<ServerProcess>(settings));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Node(i).WaitUp()) << "node " << i;
        pa = TestClient::SignIn(Node(0).Port(), "node-player-a");
        pb = TestClient::SignIn(Node(1).Port(), "node-player-b");
        ASSERT_TRUE(pa && pb);
        a = std::make_unique<RoomSocket>(Node(0).Port());
        b = std::make_unique<RoomSocket>(Node(1).Port());
        ASSERT_TRUE(a->Hello(*pa) && b->Hello(*pb));
    }
    ServerProcess& Node(std::size_t i) { return *nodes[i]; }
};

Json JoinRandom() {
    return {{"op", "joinRandom"}, {"expected", {{"gridsize", kGridSize}}}, {"maxPlayers", 2}};
}

Json MoveOf(const Move& m) {
    return {{"op", "move"}, {"data", {MoveMessage::kMoveType, m[0], m[1], m[2], m[3]}}, {"finished", true}};
}

// The start layouts the server's boards draw from, for the test's copy of the board.
bool LoadLayouts(TileFormats& layouts) {
    std::ifstream in(GamePaths::Resolve("", "").assets / "layouts" / "start_layouts.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in && layouts.InitAndLoad(text.str()).empty();
}

TEST_F(NodesProcess, PlayersOfTwoNodesAreMatchedAndPlayAWholeMatchOnTheRoomsNode) {
    RoomSocket& a = *this->a;
    RoomSocket& atB = *this->b;

    // Nobody waits yet: A makes the room, as the game does after a failed random join.
    a.Send(JoinRandom());
    ASSERT_TRUE(a.Until("joinRandomFailed"));
    a.Send({{"op", "create"},
            {"maxPlayers", 2},
            {"playerTtl", 60000},
            {"emptyRoomTtl", 0},
            {"props", {{"gridsize", kGridSize}}},
            {"lobbyProps", {"gridsize"}}});
    auto created = a.Until("joined");
    ASSERT_TRUE(created);
    const std::string room = (*created)["room"]["name"];

    // B, on another node, is sent to A's (once A's node has listed the room).
    std::optional<Json> redirect;
    ASSERT_TRUE(Eventually([&] {
        atB.Send(JoinRandom());
        auto answer = atB.Next();
        if (answer && (*answer)["ev"] == "redirect") redirect = answer;
        return redirect.has_value() || !answer || (*answer)["ev"] != "joinRandomFailed";
    }));
    ASSERT_TRUE(redirect) << "a random join on another node is sent to the room";
    EXPECT_EQ((*redirect)["room"], room);
    EXPECT_EQ((*redirect)["address"], "127.0.0.1:" + std::to_string(Node(0).Port()));
    auto there = RoomSocket::Follow(*redirect, *pb);
    ASSERT_TRUE(there);
    auto joined = there->Until("joined");
    ASSERT_TRUE(joined);
    EXPECT_EQ((*joined)["actor"], 2);
    ASSERT_TRUE(a.Until("playerJoined"));

    // Every node counts both players, the third one too.
    EXPECT_TRUE(Eventually([&] { return Status(Node(2)).value("playersOnline", -1) == 2; }))
        << Status(Node(2));
    EXPECT_EQ(Status(Node(1)).value("nodes", -1), 3);

    // The match on the room's board: A (player 1) is the master and finishes the turn of
    // whoever is not on turn; the mover makes the first swap the rules accept.
    TileFormats layouts;
    ASSERT_TRUE(LoadLayouts(layouts));
    RoomBoard mirror(RoomBoard::ForRoom(room, kGridSize), &layouts);
    a.Send({{"op", "markFinished"}, {"actor", 2}});
    for (int turn = 0; turn < 400 && mirror.Winner() == 0; ++turn) {
        const auto swaps = mirror.AcceptedSwaps();
        if (swaps.empty()) {
            mirror.PassTurn();  // the turn runs out on the node's clock
        } else {
            RoomSocket& mover = mirror.Turn() == 1 ? a : *there;
            ASSERT_EQ(mirror.Play(mirror.Turn(), swaps.front()).verdict, RoomBoard::Verdict::Played);
            mover.Send(MoveOf(swaps.front()));
            // The master hears every move, its own too, before it begins the next turn.
            ASSERT_TRUE(a.Until("move")) << "turn " << turn;
            if (mirror.Winner() != 0) break;
            a.Send({{"op", "beginTurn"}});
        }
        auto begun = a.Until("turnBegins", std::chrono::seconds(10));
        ASSERT_TRUE(begun) << "turn " << turn;
        const int next = (*begun)["turn"];
        a.Send({{"op", "markFinished"}, {"actor", next % 2 == 0 ? 2 : 1}});
    }
    ASSERT_NE(mirror.Winner(), 0);

    // The board's verdict is the match's: a further move is refused, and the record says who won.
    a.Send(MoveOf({0, 0, 1, 0}));
    auto over = a.Until("error");
    ASSERT_TRUE(over);
    EXPECT_EQ((*over)["code"], "matchOver") << *over;
    server::PostgresStorage storage(postgres);
    EXPECT_TRUE(Eventually([&] {
        auto game = storage.GetGame(room);
        return game && game->winner == mirror.Winner();
    })) << "player "
        << mirror.Winner() << " won on the board";
}

TEST_F(NodesProcess, AKilledNodeStopsCountingItsPlayers) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Eventually([&] { return Status(Node(i)).value("playersOnline", -1) == 2; })) << i;
    Node(1).Kill();
    EXPECT_TRUE(Eventually([&] {
        const Json s = Status(Node(2));
        return s.value("playersOnline", -1) == 1 && s.value("nodes", -1) == 2;
    })) << Status(Node(2));
}

}  // namespace
}  // namespace turfswap::test
