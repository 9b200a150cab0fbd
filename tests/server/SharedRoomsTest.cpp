// Room services of several nodes on one Redis, in one process: each node's
// answers from Redis come back through an inbox that the test empties on
// its own thread, as the network thread would. A random join that finds
// nothing on its node is sent to the node that holds a matching room, a join
// by name likewise; a room taken twice, full or gone ends in the ordinary
// refusal; players online, seats and sign-ins count across the nodes.
#include "protocol/RoomWire.h"
#include "server/NodePlace.h"
#include "server/NodeWorker.h"
#include "server/RedisLink.h"
#include "server/RoomService.h"
#include "server/SharedRooms.h"
#include "tests/server/support/FakePeer.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestRedis.h"
#include "version/Version.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace turfswap::test {
namespace {

using namespace turfswap::server;
using Json = nlohmann::json;

constexpr std::int64_t kNodeTtlMs = 1000;  // the shortest the settings take

// What a node's worker posts, run when the test says so.
struct Inbox {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    void Post(std::function<void()> f) {
        std::lock_guard lock(mutex);
        work.push_back(std::move(f));
    }
    void Run() {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(mutex);
            now.swap(work);
        }
        for (auto& f : now) f();
    }
};

struct Node {
    std::string name;
    Inbox inbox;
    std::unique_ptr<RoomService> service;
    std::unique_ptr<SharedRooms> shared;  // stopped first: nothing is posted once it is gone
    std::vector<std::unique_ptr<FakePeer>> peers;
};

struct Conn {
    Node* node;
    std::uint64_t id;
    FakePeer* peer;
    const Json& Last() const { return peer->got.back(); }
};

struct SharedRoomsTest : ::testing::Test {
    TestRedisPlace redis;
    ServerSettings settings = ServerSettings::Defaults();
    std::int64_t now = 1'000'000;
    std::vector<std::unique_ptr<Node>> nodes;

    void SetUp() override {
        TURFSWAP_REQUIRE_REDIS(place);
        redis = place;
        settings.Set("verify-moves", "0");
        settings.Set("idle-timeout", "600");
    }

    Node& AddNode(const std::string& name) {
        auto node = std::make_unique<Node>();
        node->name = name;
        NodePlace place;
        place.redis = redis.address;
        place.prefix = redis.prefix;
        place.id = name + "0000000000000000";
        place.address = name + ".test:4000";
        place.ttlMs = kNodeTtlMs;
        auto check = [](const std::string& t) -> std::optional<std::string> {
            if (t.rfind("ok:", 0) == 0) return t.substr(3);
            return std::nullopt;
        };
        RoomService::Hooks hooks;
        hooks.gameStarted = [](const GameRecord&, std::function<void(bool)> stored) { stored(true); };
        node->service = std::make_unique<RoomService>(settings, check, hooks, [this] { return now; });
        Node* n = node.get();
        node->shared =
            std::make_unique<SharedRooms>(place, [n](std::function<void()> f) { n->inbox.Post(f); });
        node->service->Share(node->shared.get());
        nodes.push_back(std::move(node));
        return *n;
    }

    // Runs every node's inbox and clock until `done` (or a few seconds pass).
    template <class Done>
    bool Until(Done done) {
        for (int i = 0; i < 500; ++i) {
            for (auto& n : nodes) {
                n->inbox.Run();
                n->service->Tick();
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // Runs the inboxes until `c` has heard something more.
    Json Answer(Conn c, std::size_t before) {
        EXPECT_TRUE(Until([&] { return c.peer->got.size() > before; })) << "no answer on " << c.node->name;
        return c.peer->got.size() > before ? c.peer->got[before] : Json();
    }
    Json Say(Conn c, const Json& msg) {
        const std::size_t before = c.peer->got.size();
        c.node->service->Received(c.id, msg.dump());
        return Answer(c, before);
    }
    Conn SignIn(Node& node, const std::string& user) {
        node.peers.push_back(std::make_unique<FakePeer>());
        Conn c{&node, node.service->Opened(node.peers.back().get()), node.peers.back().get()};
        Json welcome = Say(c, {{"op", "hello"},
                               {"version", kVersion},
                               {"region", "us"},
                               {"username", user},
                               {"token", "ok:" + user}});
        EXPECT_EQ(welcome["ev"], "welcome") << welcome;
        return c;
    }
    // Rooms that outlive their last active player by `emptyRoomTtl`.
    static Json Create(int gridSize, int emptyRoomTtl = 0) {
        return {{"op", "create"},
                {"maxPlayers", 2},
                {"playerTtl", 60000},
                {"emptyRoomTtl", emptyRoomTtl},
                {"props", {{"gridsize", gridSize}}},
                {"lobbyProps", {"gridsize"}}};
    }
    static Json JoinRandom(int gridSize) {
        return {{"op", "joinRandom"}, {"expected", {{"gridsize", gridSize}}}, {"maxPlayers", 2}};
    }
    // A room of size `gridSize` made on `node` by `user`, listed for the other nodes.
    std::string MakeRoom(Node& node, const std::string& user, int gridSize, int emptyRoomTtl = 0) {
        Conn c = SignIn(node, user);
        Json joined = Say(c, Create(gridSize, emptyRoomTtl));
        EXPECT_EQ(joined["ev"], "joined") << joined;
        Settled(node);
        return joined["room"]["name"];
    }
    // Runs the inboxes until the node's worker has done everything queued so far (it answers
    // in order).
    void Settled(Node& node) {
        bool done = false;
        node.shared->CountSeats("nobody", [&](std::optional<int>) { done = true; });
        EXPECT_TRUE(Until([&] { return done; }));
    }
};

// The worker keeps order: a question sees every write queued before it, a question that
// fails says so, and the beat runs by itself.
TEST_F(SharedRoomsTest, TheWorkerAnswersInTheOrderItWasAsked) {
    const std::string key = redis.prefix + "order";
    std::atomic<int> beats{0};
    NodeWorker worker(redis.address, "", std::chrono::milliseconds(10), [&](RedisLink&) { ++beats; });
    std::mutex mutex;
    std::vector<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        worker.Write({"RPUSH", key, std::to_string(i)});
        if (i % 10 == 9)
            worker.Ask([&, i](RedisLink& link) {
                std::lock_guard lock(mutex);
                seen.push_back(std::to_string(i) + ":" + std::to_string(link.Command({"LLEN", key}).integer));
            });
    }
    worker.Write({"HSET", key, "not", "a list"});  // refused in the pipeline, and the worker goes on
    worker.Ask(
        [&](RedisLink& link) {
            link.Command({"INCR", key});
        },
        [&] {
            std::lock_guard lock(mutex);
            seen.push_back("failed");
        });
    EXPECT_TRUE(Eventually([&] { return beats >= 2; }));
    worker.Stop();
    EXPECT_EQ(seen, (std::vector<std::string>{"9:10", "19:20", "29:30", "39:40", "49:50", "failed"}));
}

TEST_F(SharedRoomsTest, ARandomJoinIsSentToTheNodeThatHoldsAMatchingRoom) {
    Node& a = AddNode("a");
    Node& b = AddNode("b");
    const std::string room = MakeRoom(a, "maker", 7);
    Conn other = SignIn(b, "other");
    EXPECT_EQ(Say(other, JoinRandom(5))["ev"], "joinRandomFailed") << "another board size";
    Json redirect = Say(other, JoinRandom(7));
    EXPECT_EQ(redirect, (Json{{"ev", "redirect"}, {"address", "a.test:4000"}, {"room", room}}));

    // There, with the same token, the client joins the room by name and the room is off the list.
    Conn there = SignIn(a, "other");
    Json joined = Say(there, {{"op", "join"}, {"room", room}});
    EXPECT_EQ(joined["ev"], "joined") << joined;
    Settled(a);
    Conn third = SignIn(b, "third");
    EXPECT_EQ(Say(third, JoinRandom(7))["ev"], "joinRandomFailed");
}

TEST_F(SharedRoomsTest, ARoomThatFillsBeforeTheSentClientComesRefusesItAsUsual) {
    Node& a = AddNode("a");
    Node& b = AddNode("b");
    const std::string room = MakeRoom(a, "maker", 7);
    Conn late = SignIn(b, "late");
    ASSERT_EQ(Say(late, JoinRandom(7))["ev"], "redirect");
    Conn local = SignIn(a, "local");
    ASSERT_EQ(Say(local, {{"op", "join"}, {"room", room}})["ev"], "joined");
    Conn there = SignIn(a, "late");
    Json refused = Say(there, {{"op", "join"}, {"room", room}});
    EXPECT_EQ(refused["ev"], "joinFailed") << refused;
    EXPECT_EQ(refused["reason"], "the room is full");
}

TEST_F(SharedRoomsTest, ARoomTakenByAClientThatNeverComesIsListedAgain) {
    Node& a = AddNode("a");
    Node& b = AddNode("b");
    const std::string room = MakeRoom(a, "maker", 7);
    Conn gone = SignIn(b, "gone"), next = SignIn(b, "next");
    ASSERT_EQ(Say(gone, JoinRandom(7))["ev"], "redirect");
    EXPECT_EQ(Say(next, JoinRandom(7))["ev"], "joinRandomFailed") << "taken off the list";
    now += kNodeTtlMs;  // the owner's clock: nobody came
    a.service->Tick();
    Settled(a);
    Json again = Say(next, JoinRandom(7));
    EXPECT_EQ(again["ev"], "redirect") << again;
    EXPECT_EQ(again["room"], room);
}

// A room leaves the other nodes' list when a random join may no longer enter it.
TEST_F(SharedRoomsTest, ARoomThatFillsClosesHidesOrEndsIsNoLongerOffered) {
    Node& a = AddNode("a");
    Node& b = AddNode("b");
    struct Case {
        const char* what;
        std::function<void(Conn maker, const std::string& room)> change;
    };
    const Case cases[] = {
        {"fills",
         [&](Conn, const std::string& room) {
             EXPECT_EQ(Say(SignIn(a, "second"), {{"op", "join"}, {"room", room}})["ev"], "joined");
         }},
        {"closes",
         [&](Conn maker, const std::string&) {
             Say(maker, {{"op", "setRoom"}, {"open", false}});
         }},
        {"hides",
         [&](Conn maker, const std::string&) {
             Say(maker, {{"op", "setRoom"}, {"visible", false}});
         }},
        {"ends",
         [&](Conn maker, const std::string&) {
             Say(maker, {{"op", "leave"}, {"inactive", false}});
         }},
    };
    int gridSize = 5;
    for (const auto& k : cases) {
        Conn maker = SignIn(a, std::string("maker-") + k.what);
        const Json joined = Say(maker, Create(gridSize));
        k.change(maker, joined["room"]["name"]);
        Settled(a);
        Conn seeker = SignIn(b, std::string("seeker-") + k.what);
        EXPECT_EQ(Say(seeker, JoinRandom(gridSize))["ev"], "joinRandomFailed") << k.what;
        ++gridSize;
    }
}

TEST_F(SharedRoomsTest, TwoNodesTakingOneRoomSendOnlyOneClientThere) {
    Node& a = AddNode("a");
    Node& b = AddNode("b");
    Node& c = AddNode("c");
    MakeRoom(a, "maker", 9);
    Conn fromB = SignIn(b, "bee"), fromC = SignIn(c, "sea");
    const std::size_t beforeB = fromB.peer->got.size(), beforeC = fromC.peer->got.size();
    b.service->Received(fromB.id, JoinRandom(9).dump());
    c.service->Received(fromC.id, JoinRandom(9).dump());
    std::vector<std::string> answers = {Answer(fromB, beforeB)["ev"], Answer(fromC, beforeC)["ev"]};
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"joinRandomFailed", "redirect"}));
}

TEST_F(SharedRoomsTest, AJoinByNameIsSentWhereTheRoomLivesWhileItsNodeLives) {
    Node& a = AddNode("a");
    Node& b = AddNode("b");
    const std::string room = MakeRoom(a, "maker", 7);
    Conn c = SignIn(b, "friend");
    struct Case {
        const char* what;
        std::string room;
        Json want;
    };
    const Case cases[] = {
        {"a room of another node", room, {{"ev", "redirect"}, {"address", "a.test:4000"}, {"room", room}}},
        {"no such room",
         "nosuchroom00",
         {{"ev", "joinFailed"}, {"room", "nosuchroom00"}, {"reason", "no room of that name"}}},
    };
    for (const auto& k : cases) EXPECT_EQ(Say(c, {{"op", "join"}, {"room", k.room}}), k.want) << k.what;

    // A node that is gone leaves its rooms to nobody: the join is refused as before.
    a.shared->Stop();
    Json refused = Say(c, {{"op", "join"}, {"room", room}});
    EXPECT_EQ(refused["ev"], "joinFailed") << refused;
}

TEST_F(SharedRoomsTest, PlayersOnlineAndNodesCountEveryLiveNode) {
    Node& a = AddNode("a");
    Node& b = AddNode("b");
    SignIn(a, "one");
    SignIn(a, "two");
    SignIn(b, "three");
    EXPECT_TRUE(Until([&] { return a.service->PlayersOnline() == 3 && b.service->PlayersOnline() == 3; }))
        << a.service->PlayersOnline() << " / " << b.service->PlayersOnline();
    EXPECT_EQ(a.service->Nodes(), 2);
    // A node that stops takes its players with it.
    a.shared->Stop();
    EXPECT_TRUE(Until([&] { return b.service->PlayersOnline() == 1 && b.service->Nodes() == 1; }))
        << b.service->PlayersOnline();
}

TEST_F(SharedRoomsTest, RoomsPerAccountCountOnEveryNode) {
    settings.Set("rooms-per-account", "2");
    Node& a = AddNode("a");
    Node& b = AddNode("b");
    // Left to their time-to-lives as the account moves from node to node, they still count.
    MakeRoom(a, "hoarder", 5, 60000);
    MakeRoom(b, "hoarder", 6, 60000);
    Conn c = SignIn(a, "hoarder");
    Json refused = Say(c, Create(7));
    EXPECT_EQ(refused["code"], "tooManyRooms") << refused;
    Conn honest = SignIn(b, "honest");
    EXPECT_EQ(Say(honest, Create(7))["ev"], "joined");
}

TEST_F(SharedRoomsTest, ASecondSignInOnAnotherNodeReplacesTheFirst) {
    Node& a = AddNode("a");
    Node& b = AddNode("b");
    Conn first = SignIn(a, "roamer");
    Settled(a);
    SignIn(b, "roamer");
    EXPECT_TRUE(Until([&] { return first.peer->closed; })) << "the first connection is let go";
    EXPECT_EQ(first.peer->Events("error").back()["code"], "replaced");
    EXPECT_EQ(a.service->Connections(), 0u);
}

}  // namespace
}  // namespace turfswap::test
