/*
 * Drives a room service in process, with a clock the test moves by hand and fake peers in place of
 * sockets, and checks the events it sends back. A test opens a peer, signs it in with a hello,
 * hands JSON requests to the service and reads the answers from the peer's list as soon as the
 * call returns. What the service reports outward (games started, rooms ended, winners) comes
 * through hooks that fill lists in the fixture. After adding to the clock, a test calls Tick or
 * sends a message so that the service notices the time. A second fixture turns move checking on
 * and steps its own copy of the board along with the service's, to know which moves must be
 * accepted.
 */
#include "protocol/MoveMessage.h"
#include "protocol/RoomMessages.h"
#include "protocol/RoomWire.h"
#include "server/RoomBoard.h"
#include "server/RoomService.h"
#include "tests/server/support/FakePeer.h"
#include "version/Version.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace turfswap::server;
using Json = nlohmann::json;

namespace {

using turfswap::test::FakePeer;

// A room service with a manual clock and tokens of the form "ok:<user>". Its rooms relay
// moves unchecked: these cases are the turn manager's; the rooms' own boards are
// RoomMatchTest's.
struct RoomServiceTest : ::testing::Test {
    ServerSettings settings = ServerSettings::Defaults();
    // Milliseconds. The service reads this through the lambda given to it in SetUp, so adding to
    // it is how a test lets time pass.
    std::int64_t now = 1'000'000;
    std::vector<GameRecord> games;
    bool recordAtOnce = true;  // false: records wait in pendingRecords until a test stores them
    // Calling an entry with true lets the waiting join go through; calling it with false makes the
    // join fail.
    std::vector<std::function<void(bool)>> pendingRecords;
    // Pairs of room name and the room's moves as comma-separated text, in the order the rooms
    // ended.
    std::vector<std::pair<std::string, std::string>> ended;
    // Winners as actor numbers, 1 or 2, in the order the service decided the matches.
    std::vector<int> decided;
    std::unique_ptr<RoomService> service;
    // Owns the peers until the test ends. The service and the Conn values hold plain pointers to
    // them, and the unique_ptr keeps those valid when the vector grows.
    std::vector<std::unique_ptr<FakePeer>> peers;

    // Read once in SetUp, so a derived fixture has to set it in its constructor; gtest runs SetUp
    // after that, and a change made in a test body comes too late.
    bool verified = false;  // the rooms play their moves on their own boards

    void SetUp() override {
        // The cases move the clock by minutes; silence is a case of its own.
        EXPECT_FALSE(settings.Set("idle-timeout", "600"));
        // Settings are given as text, so the flag becomes "1" or "0". This has to happen before
        // the service is built below.
        settings.Set("verify-moves", verified ? "1" : "0");
        RoomService::Hooks hooks;
        // With recordAtOnce the callback runs inside the hook, so the service gets its answer
        // before the hook has returned; otherwise the join stays open until a test calls the
        // stored function.
        hooks.gameStarted = [this](const GameRecord& g, std::function<void(bool)> stored) {
            games.push_back(g);
            if (recordAtOnce)
                stored(true);
            else
                pendingRecords.push_back(std::move(stored));
        };
        hooks.roomEnded = [this](const std::string& r, const std::string& m) { ended.emplace_back(r, m); };
        hooks.gameDecided = [this](const std::string&, int winner, const std::string&) {
            decided.push_back(winner);
        };
        // Gives back the user a token belongs to: "ok:U" gives "U", and "forged" gives nothing.
        // The service still has to compare that user with the name in the hello, which the
        // "ok:someone-else" case checks.
        auto check = [](const std::string& t) -> std::optional<std::string> {
            if (t.rfind("ok:", 0) == 0) return t.substr(3);
            return std::nullopt;
        };
        // Built last, once the settings and hooks are complete. The clock is a function and not a
        // value, so the service sees each later change to now.
        service = std::make_unique<RoomService>(settings, check, hooks, [this] { return now; });
    }

    // A cheap handle to copy around: the id is what the service knows the connection by, and the
    // peer is borrowed from the fixture's list. A user who signs in again gets a new Conn.
    struct Conn {
        std::uint64_t id;
        FakePeer* peer;
    };
    Conn Open() {
        // The peer goes into the list first, so that the pointer given to the service already has
        // its lasting owner.
        peers.push_back(std::make_unique<FakePeer>());
        return {service->Opened(peers.back().get()), peers.back().get()};
    }
    // Sends the message as text, so well-formed requests take the same way through the parser as
    // the garbage other tests pass to Received directly.
    void Say(Conn c, const Json& msg) { service->Received(c.id, msg.dump()); }
    Conn SignIn(const std::string& user) {
        Conn c = Open();
        Say(c, {{"op", "hello"},
                {"version", turfswap::kVersion},
                {"region", "us"},
                {"username", user},
                {"token", "ok:" + user},
                {"name", "name-" + user}});
        // An EXPECT and not an ASSERT, because gtest's fatal checks can't be used in a function
        // that returns a value. The received event is printed on failure to show the refusal code.
        EXPECT_EQ(c.peer->got.back()["ev"], "welcome") << c.peer->got.back();
        return c;
    }
    // With emptyRoomTtl 0 the room ends as soon as no active player is left in it, even if an
    // inactive one still has time-to-live; the tests of rooms ending depend on this.
    Json GameRoom(int gridSize, int playerTtl = 60000) {
        return {{"op", "create"},
                {"maxPlayers", 2},
                {"playerTtl", playerTtl},
                {"emptyRoomTtl", 0},
                {"props", {{"gridsize", gridSize}}},
                {"lobbyProps", {"gridsize", "ai"}}};
    }
    static Json JoinRandom(int gridSize) {
        return {{"op", "joinRandom"}, {"expected", {{"gridsize", gridSize}}}, {"maxPlayers", 2}};
    }
    // Two players in one room of size 7: a created it (master, actor 1), b joined.
    std::pair<Conn, Conn> Pair(int playerTtl = 60000) {
        // A creates before B joins, which is what makes A actor 1 and master. Tests that send
        // markFinished for actor 2 rely on that order.
        Conn a = SignIn("A"), b = SignIn("B");
        Say(a, GameRoom(7, playerTtl));
        Say(b, JoinRandom(7));
        EXPECT_EQ(b.peer->got.back()["ev"], "joined");
        return {a, b};
    }
    // Takes the latest "joined" event, so the connection must have entered a room at least once.
    // The name stays readable after the player has left.
    std::string RoomName(Conn c) { return c.peer->Events("joined").back()["room"]["name"]; }
};

}  // namespace

TEST_F(RoomServiceTest, SignInRefusesWrongVersionRegionTokenAndSilence) {
    struct Case {
        Json hello;
        std::string code;
    };
    Json good = {{"op", "hello"},
                 {"version", turfswap::kVersion},
                 {"region", "us"},
                 {"username", "U"},
                 {"token", "ok:U"}};
    // Copies the good hello and changes one field, so a refusal can be put down to that field
    // alone.
    auto with = [&](const char* k, const Json& v) {
        Json h = good;
        h[k] = v;
        return h;
    };
    const Case cases[] = {
        {with("version", "0.5"), "versionMismatch"},
        {with("region", "mars"), "unknownRegion"},
        {with("token", "ok:someone-else"), "authenticationFailed"},
        {with("token", "forged"), "authenticationFailed"},
        {{{"op", "joinRandom"}}, "notSignedIn"},
    };
    // A failed sign-in gets both an error event with its code and a closed connection with a
    // reason, unlike the refusals after sign-in, which leave the connection open.
    for (const auto& c : cases) {
        Conn conn = Open();
        Say(conn, c.hello);
        ASSERT_FALSE(conn.peer->got.empty());
        EXPECT_EQ(conn.peer->got.back()["code"], c.code);
        EXPECT_TRUE(conn.peer->closed) << c.code;
        EXPECT_FALSE(conn.peer->closedWith.empty());
    }
    Conn v = Open();
    Say(v, with("version", "0.5"));
    EXPECT_NE(v.peer->closedWith.find("version 0.6"), std::string::npos) << v.peer->closedWith;
    EXPECT_EQ(service->PlayersOnline(), 0u);

    // The limit for signing in is 10 seconds: at 9,000 ms the connection is still open, and at
    // 9,000 + 1,000 = 10,000 ms the Tick closes it. It is separate from the idle timeout, which
    // SetUp raised to 600 seconds.
    Conn silent = Open();
    now += 9000;
    service->Tick();
    EXPECT_FALSE(silent.peer->closed);
    now += 1000;
    service->Tick();
    EXPECT_TRUE(silent.peer->closed) << "a connection that never signs in is dropped";
    // Counts the refused connections from above as well: once the service has closed them, they no
    // longer take up a place.
    EXPECT_EQ(service->Connections(), 0u);

    Conn ok = SignIn("U");
    auto welcome = ok.peer->got.back();
    EXPECT_EQ(welcome["userId"], "U");
    EXPECT_EQ(welcome["playersOnline"], 1);
    // The clock started at 1,000,000 and moved by 10,000, so the welcome carries 1,010,000.
    EXPECT_EQ(welcome["serverTime"], now);
}

TEST_F(RoomServiceTest, RandomJoinMatchesBoardSizeExactlyAndRecordsTheGame) {
    Conn a = SignIn("A"), b = SignIn("B"), c = SignIn("C");
    Say(a, GameRoom(7));
    EXPECT_EQ(a.peer->got.back()["ev"], "joined");
    EXPECT_EQ(a.peer->got.back()["room"]["master"], 1);
    Say(b, JoinRandom(8));
    EXPECT_EQ(b.peer->got.back()["ev"], "joinRandomFailed") << "sizes 7 and 8 never meet";
    Say(c, JoinRandom(7));
    ASSERT_EQ(c.peer->got.back()["ev"], "joined");
    EXPECT_EQ(RoomName(c), RoomName(a));
    EXPECT_EQ(c.peer->got.back()["actor"], 2);
    auto joinedEv = a.peer->Events("playerJoined");
    ASSERT_EQ(joinedEv.size(), 1u);
    EXPECT_EQ(joinedEv[0]["player"]["userId"], "C");
    // Creating the room records nothing; the one record comes from the join that filled it, with
    // the creator as player 1.
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].player1, "A");
    EXPECT_EQ(games[0].player2, "C");
    EXPECT_EQ(games[0].gridSize, 7);

    // A full room, or one made invisible and closed, takes nobody else.
    Conn d = SignIn("D");
    Say(d, JoinRandom(7));
    EXPECT_EQ(d.peer->got.back()["ev"], "joinRandomFailed");
    // B's failed random join left it in no room, so it can create one here.
    Say(b, GameRoom(8));
    Say(b, {{"op", "setRoom"}, {"open", false}, {"visible", false}});
    Say(d, JoinRandom(8));
    EXPECT_EQ(d.peer->got.back()["ev"], "joinRandomFailed");
    // Knowing the name does not help either: a closed room refuses a join by name, and the answer
    // is "joinFailed" where the random join gets "joinRandomFailed".
    Say(d, {{"op", "join"}, {"room", RoomName(b)}});
    EXPECT_EQ(d.peer->got.back()["ev"], "joinFailed");
}

TEST_F(RoomServiceTest, TurnManagerRelaysMovesToEveryoneAndCompletesTurns) {
    auto [a, b] = Pair();
    // Drops the sign-in and join events, so that the exact event lists compared below start with
    // turn 0.
    a.peer->got.clear();
    b.peer->got.clear();
    // Turn 0: the master marks the other player finished, then moves.
    Say(a, {{"op", "markFinished"}, {"actor", 2}});
    // Player 2 is already marked finished, so this finished move is the last thing the turn waits
    // for: the move is relayed, then turn 0 completes.
    Say(a, {{"op", "move"}, {"data", {2, 1, 0, 2, 0}}, {"finished", true}});
    Say(a, {{"op", "move"}, {"data", {2, 3, 3, 3, 4}}, {"finished", true}});
    // An unfinished message is relayed without touching the state of the turn, even though the
    // turn has already completed.
    Say(b, {{"op", "move"}, {"data", {3, 2, 1}}, {"finished", false}});
    Say(b, {{"op", "beginTurn"}});
    Say(a, {{"op", "beginTurn"}});
    for (FakePeer* p : {a.peer, b.peer}) {
        // The four events both players get, the sender of a move included. For A the warning goes
        // in at index 2, giving move, turnCompleted, warning, move, turnBegins; for B the error
        // goes in at index 3, after its own move. Warnings and errors reach their sender alone.
        std::vector<std::string> expected = {"move", "turnCompleted", "move", "turnBegins"};
        if (p == a.peer) expected.insert(expected.begin() + 2, "warning");  // the second finished move
        if (p == b.peer) expected.insert(expected.begin() + 3, "error");    // b is not the master
        EXPECT_EQ(p->Names(), expected);
        auto moves = p->Events("move");
        EXPECT_EQ(moves[0]["data"], Json({2, 1, 0, 2, 0}));
        EXPECT_EQ(moves[0]["actor"], 1);
        EXPECT_EQ(moves[0]["finished"], true);
        EXPECT_EQ(moves[1]["data"], Json({3, 2, 1}));
        EXPECT_EQ(moves[1]["finished"], false);
        EXPECT_EQ(p->Events("turnCompleted")[0]["turn"], 0);
        EXPECT_EQ(p->Events("turnBegins")[0]["turn"], 1);
    }
    EXPECT_EQ(b.peer->Events("error")[0]["code"], "notMaster");
    // Clearing the history allows another finished message in the turn.
    Say(b, {{"op", "move"}, {"data", {2, 0, 0, 1, 0}}, {"finished", true}});
    // Without this, B's second finished move in turn 1 would be answered with a warning, as A's
    // was in turn 0, and not relayed.
    Say(b, {{"op", "clearHistory"}});
    Say(b, {{"op", "move"}, {"data", {2, 0, 1, 1, 1}}, {"finished", true}});
    // Two moves from turn 0 and two from turn 1. A's refused second move is not among them.
    EXPECT_EQ(a.peer->Events("move").size(), 4u);
}

TEST_F(RoomServiceTest, DroppedPlayerTurnsInactiveComesBackAndGetsTheCachedMoves) {
    auto [a, b] = Pair();
    std::string room = RoomName(a);
    Say(a, {{"op", "move"}, {"data", {2, 1, 0, 2, 0}}, {"finished", true}});
    // Stands for the socket going away without a "leave". The room keeps B's place because
    // playerTtl is 60,000 ms.
    service->Closed(b.id);
    auto act = a.peer->Events("playerActivity");
    ASSERT_EQ(act.size(), 1u);
    EXPECT_EQ(act[0]["actor"], 2);
    EXPECT_EQ(act[0]["inactive"], true);
    // Sent while B is away, so B can only learn of it from the cache on coming back.
    Say(a, {{"op", "move"}, {"data", {3, 1, 4}}, {"finished", false}});

    // One second short of the time-to-live: B's place must still be there after the Tick.
    now += 59000;
    service->Tick();
    Conn b2 = SignIn("B");
    Say(b2, {{"op", "join"}, {"room", room}});
    auto names = b2.peer->Names();
    // The order matters to a returning client: first the room, then the missed and earlier moves
    // in the order they were played, marked as cached.
    ASSERT_EQ(names, (std::vector<std::string>{"welcome", "joined", "move", "move"}));
    EXPECT_EQ(b2.peer->got[1]["actor"], 2) << "same user, same place";
    EXPECT_EQ(b2.peer->got[2]["cached"], true);
    EXPECT_EQ(b2.peer->got[2]["data"], Json({2, 1, 0, 2, 0}));
    EXPECT_EQ(b2.peer->got[3]["data"], Json({3, 1, 4}));
    act = a.peer->Events("playerActivity");
    ASSERT_EQ(act.size(), 2u);
    EXPECT_EQ(act[1]["inactive"], false);

    // Gone for longer than the time-to-live: the player leaves the room.
    Say(b2, {{"op", "leave"}, {"inactive", true}});
    // The time-to-live counts from this latest leave and not from the first drop. Exactly 60,000
    // ms is enough for the Tick to remove the player.
    now += 60000;
    service->Tick();
    auto left = a.peer->Events("playerLeft");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["actor"], 2);
    // The room itself lives on because A is still active in it.
    ASSERT_NE(service->FindRoom(room), nullptr);
    EXPECT_EQ(service->FindRoom(room)->Players().size(), 1u);
}

TEST_F(RoomServiceTest, EmptyRoomEndsAtOnceAndHandsOverItsMoves) {
    auto [a, b] = Pair();
    std::string room = RoomName(a);
    Say(a, {{"op", "move"}, {"data", {2, 1, 0, 2, 0}}, {"finished", true}});
    // A still has its 60-second time-to-live, but being inactive it can neither stay master nor
    // keep the room alive once B goes too.
    Say(a, {{"op", "leave"}, {"inactive", true}});
    EXPECT_EQ(b.peer->Events("master").back()["actor"], 2) << "the master role moves on";
    service->Closed(b.id);
    EXPECT_EQ(service->FindRoom(room), nullptr);
    ASSERT_EQ(ended.size(), 1u);
    // The hook gets the room's cached data as one line of text, here the five numbers of its
    // single move.
    EXPECT_EQ(ended[0], std::make_pair(room, std::string("2,1,0,2,0")));
    EXPECT_EQ(service->Rooms(), 0u);
}

TEST_F(RoomServiceTest, BadMessagesAreAnsweredAndRepeatedOnesClose) {
    Conn a = SignIn("A");
    // Covers text that doesn't parse, an op of the wrong type, an unknown op, a value out of
    // range, a property that is an array, and nesting that is too deep, both in the whole message
    // and inside a property.
    const std::string bad[] = {
        "not json",
        R"({"op": 5})",
        R"({"op": "fly"})",
        R"({"op": "create", "maxPlayers": 1000})",
        R"({"op": "create", "props": {"gridsize": [1, 2]}})",
        std::string(2000, '[') + std::string(2000, ']'),
        R"({"op": "setProps", "props": {"deep": [[[[[]]]]]}})",
    };
    for (const auto& text : bad) {
        service->Received(a.id, text);
        EXPECT_EQ(a.peer->got.back()["ev"], "error") << text;
        EXPECT_EQ(a.peer->got.back()["code"], "badMessage") << text;
        EXPECT_FALSE(a.peer->closed) << text;
    }
    // A has to be in a room for the moves below to be judged by their data; outside one they would
    // be refused with "notInRoom", which is not a bad message. This accepted request doesn't wipe
    // out the count of bad ones either.
    Say(a, GameRoom(7));
    // A value above a byte, an empty list, a negative value and something that is no list. The
    // seven bad texts before left the connection open, and at most four more must close it.
    for (const auto& data : {Json({2, 256}), Json::array(), Json({-1}), Json("x")}) {
        Say(a, {{"op", "move"}, {"data", data}, {"finished", false}});
        if (a.peer->closed) break;
    }
    EXPECT_TRUE(a.peer->closed);
    EXPECT_EQ(a.peer->closedWith, "too many bad messages");
    EXPECT_EQ(service->PlayersOnline(), 0u);
}

TEST_F(RoomServiceTest, RefusedRequestsAreAnsweredWithTheirCodeAndNeverClose) {
    auto [a, b] = Pair();
    Conn alone = SignIn("C");
    struct Case {
        Conn who;
        Json msg;
        const char* code;
    };
    // The senders are chosen to reach the check in question: C is signed in but in no room, B is
    // in a room but not master, and A is master, so naming actor 9 gets as far as the player
    // lookup.
    const Case cases[] = {
        {a, {{"op", "hello"}, {"version", turfswap::kVersion}}, "alreadySignedIn"},
        {a, GameRoom(7), "alreadyInRoom"},
        {a, JoinRandom(7), "alreadyInRoom"},
        {a, {{"op", "join"}, {"room", "anything"}}, "alreadyInRoom"},
        {alone, {{"op", "leave"}}, "notInRoom"},
        {alone, {{"op", "setRoom"}, {"open", false}}, "notInRoom"},
        {alone, {{"op", "beginTurn"}}, "notInRoom"},
        {alone, {{"op", "move"}, {"data", {2, 0, 0, 1, 0}}}, "notInRoom"},
        {alone, {{"op", "clearHistory"}}, "notInRoom"},
        {b, {{"op", "beginTurn"}}, "notMaster"},
        {b, {{"op", "markFinished"}, {"actor", 1}}, "notMaster"},
        {a, {{"op", "markFinished"}, {"actor", 9}}, "noSuchPlayer"},
    };
    for (const auto& c : cases) {
        // More refusals than the strikes that close a connection sending bad messages.
        for (int i = 0; i <= turfswap::RoomWire::kMaxStrikes; ++i) Say(c.who, c.msg);
        const Json& answer = c.who.peer->got.back();
        EXPECT_EQ(answer["ev"], "error") << c.msg;
        EXPECT_EQ(answer["code"], c.code) << c.msg;
        // The error repeats the op it answers, so a client can tell which request was refused.
        EXPECT_EQ(answer["op"], c.msg["op"]) << c.msg;
        EXPECT_FALSE(answer.value("reason", std::string()).empty()) << c.msg;
        EXPECT_FALSE(c.who.peer->closed) << c.msg;
    }
    EXPECT_EQ(service->PlayersOnline(), 3u);
}

TEST_F(RoomServiceTest, SecondSignInOfTheSameUserReplacesTheFirst) {
    auto [a, b] = Pair();
    // The service closes the older connection itself. In the room this looks like a drop: B turns
    // inactive but keeps its place.
    Conn b2 = SignIn("B");
    EXPECT_TRUE(b.peer->closed);
    EXPECT_EQ(a.peer->Events("playerActivity").back()["inactive"], true);
    EXPECT_EQ(service->PlayersOnline(), 2u);
    // The new connection is not put into the room by signing in; it has to join again.
    Say(b2, {{"op", "join"}, {"room", RoomName(a)}});
    EXPECT_EQ(b2.peer->got.back()["ev"], "joined");
}

TEST_F(RoomServiceTest, RandomGarbageNeverBreaksTheServiceOrAnotherRoom) {
    auto [a, b] = Pair();
    // Fragments of real messages, shuffled and cut: every kind of malformed input.
    const std::vector<std::string> parts = {R"({"op":)",
                                            R"("move")",
                                            R"("create")",
                                            R"("join")",
                                            R"("hello")",
                                            R"("markFinished")",
                                            R"(,"data":[2,1,0,2,0])",
                                            R"(,"data":[999])",
                                            R"(,"finished":true)",
                                            R"(,"actor":-1)",
                                            R"(,"room":"")",
                                            R"(,"props":{"gridsize":7})",
                                            R"(,"expected":{"x":[1]})",
                                            R"(,"maxPlayers":1e9)",
                                            "}",
                                            "{",
                                            "]",
                                            "\"",
                                            "\\u0000",
                                            "null",
                                            "\xff\xfe",
                                            ",",
                                            ":"};
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 rng(42);
    for (int round = 0; round < 300; ++round) {
        Conn c = SignIn("G" + std::to_string(round));
        // Up to ten messages of one to six fragments each, stopping early once the service has
        // closed the connection for its bad messages.
        for (int m = 0; m < 10 && !c.peer->closed; ++m) {
            std::string text;
            int n = 1 + static_cast<int>(rng() % 6);
            for (int i = 0; i < n; ++i) text += parts[rng() % parts.size()];
            service->Received(c.id, text);
        }
        // Also called when the service closed the connection first, so Closed has to cope with
        // both cases.
        service->Closed(c.id);
    }
    // The pair set up before the garbage must still play a normal turn: exactly one move and one
    // completed turn, with no stray events, and none of the garbage users left online.
    b.peer->got.clear();
    Say(a, {{"op", "markFinished"}, {"actor", 2}});
    Say(a, {{"op", "move"}, {"data", {2, 1, 0, 2, 0}}, {"finished", true}});
    EXPECT_EQ(b.peer->Names(), (std::vector<std::string>{"move", "turnCompleted"}));
    EXPECT_EQ(service->PlayersOnline(), 2u);
}

TEST_F(RoomServiceTest, PlayerPropertiesTravelWithThePlayerAndStayBounded) {
    Conn a = SignIn("A"), b = SignIn("B");
    // Set before there is a room: the properties stay with the signed-in player and appear in the
    // room description that a later joiner gets.
    Say(a, {{"op", "setProps"}, {"props", {{"elo", 1250}, {"visuals", "1,2,3,4,5"}}}});
    Say(a, GameRoom(7));
    Say(b, JoinRandom(7));
    // Refers into B's list of events, so it is read before anything more is sent to B.
    const Json& creator = b.peer->got.back()["room"]["players"][0];
    EXPECT_EQ(creator["props"]["elo"], 1250);
    EXPECT_EQ(creator["props"]["visuals"], "1,2,3,4,5");
    EXPECT_EQ(creator["name"], "name-A");

    Json tooMany = Json::object();
    // Fifteen new keys on top of "elo" and "visuals" would make 17. The request is refused as a
    // whole, so the player still has two properties and not as many as would fit.
    for (int i = 0; i < 15; ++i) tooMany["k" + std::to_string(i)] = i;
    Say(a, {{"op", "setProps"}, {"props", tooMany}});
    EXPECT_EQ(a.peer->got.back()["code"], "tooManyProps");
    EXPECT_EQ(service->FindRoom(RoomName(a))->Players()[0].props.size(), 2u)
        << "a refused change changes nothing";
    Say(a, {{"op", "setProps"}, {"props", {{"elo", 1300}}}});
    const auto propEvents = b.peer->Events("props");
    ASSERT_FALSE(propEvents.empty());
    EXPECT_EQ(propEvents.back()["props"]["elo"], 1300);
}

TEST_F(RoomServiceTest, EveryRequestTheClientBuildsIsAcceptedAndAnswered) {
    using turfswap::MoveMessage;
    using turfswap::RoomMessages;
    using turfswap::RoomWire;
    // Takes finished text, because here the client's own builders write the JSON; this is what
    // ties the two sides of the protocol together.
    auto say = [this](Conn c, const std::string& text) { service->Received(c.id, text); };
    Conn a = Open(), b = Open();
    say(a, RoomMessages::Hello(turfswap::kVersion, "us", "A", "ok:A", "Ana"));
    say(b, RoomMessages::Hello(turfswap::kVersion, "us", "B", "ok:B", ""));
    ASSERT_EQ(a.peer->Names(), std::vector<std::string>{"welcome"}) << "the game's version is the service's";
    EXPECT_EQ(a.peer->got.back()["name"], "Ana");
    EXPECT_EQ(b.peer->got.back()["name"], "B") << "no name: the user id";

    say(a, RoomMessages::Ping(7));
    EXPECT_EQ(a.peer->got.back()["id"], 7);
    say(a, RoomMessages::SetProps({{"elo", 1250}, {"visuals", "1,2,3,4,5"}}));
    turfswap::RoomOptions options;
    options.playerTtlMs = 60000;
    options.props = {{"gridsize", 7}};
    options.lobbyProps = {"gridsize", "ai"};
    say(a, RoomMessages::Create(options));
    ASSERT_EQ(a.peer->got.back()["ev"], "joined");
    // The options above don't set a player limit, so 2 is the default.
    EXPECT_EQ(a.peer->got.back()["room"]["maxPlayers"], 2);
    say(b, RoomMessages::JoinRandom({{"gridsize", 7}}, 2));
    ASSERT_EQ(b.peer->got.back()["ev"], "joined");
    EXPECT_EQ(b.peer->got.back()["room"]["players"][0]["props"]["elo"], 1250);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].gridSize, 7);

    // Closes and hides the room after both have joined. B's return further down shows that a
    // closed room still takes back a player whose place it holds.
    say(a, RoomMessages::SetRoom(false, false));
    say(a, RoomMessages::MarkFinished(2));
    say(a, RoomMessages::Move(MoveMessage::Move(1, 0, 2, 0), true));
    say(a, RoomMessages::BeginTurn());
    say(b, RoomMessages::Move(MoveMessage::Emote(2, 4), false));
    say(b, RoomMessages::ClearHistory());
    // B's own ClearHistory brings no event, so its emote is the last entry. The "roomState" comes
    // from A's SetRoom.
    EXPECT_EQ(b.peer->Names(), (std::vector<std::string>{"welcome", "joined", "roomState", "move",
                                                         "turnCompleted", "turnBegins", "move"}));
    // The builders put the kind in front: Move(1, 0, 2, 0) becomes 2, 1, 0, 2, 0 and Emote(2, 4)
    // becomes 3, 2, 4.
    EXPECT_EQ(b.peer->Events("move")[0]["data"], Json({2, 1, 0, 2, 0}));
    EXPECT_EQ(b.peer->Events("move")[1]["data"], Json({3, 2, 4}));
    const std::string room = RoomName(a);
    say(b, RoomMessages::Leave(true));
    EXPECT_EQ(b.peer->got.back()["ev"], "left");
    say(b, RoomMessages::Join(room));
    EXPECT_EQ(b.peer->got.back()["ev"], "move") << "back in the room, the cache replayed";
    EXPECT_EQ(b.peer->Events("joined").back()["actor"], 2);
    for (FakePeer* p : {a.peer, b.peer}) {
        // The index in the message is evaluated only if the check fails, when there is at least
        // one error to print.
        EXPECT_TRUE(p->Events("error").empty()) << p->Events("error")[0];
        EXPECT_TRUE(p->Events("warning").empty());
    }
}

TEST_F(RoomServiceTest, JoinThatStartsAMatchWaitsForItsRecord) {
    // Must be set before the join, since the hook looks at it when the match starts.
    recordAtOnce = false;
    Conn a = SignIn("A"), b = SignIn("B"), c = SignIn("C");
    Say(a, GameRoom(7));
    Say(b, JoinRandom(7));
    ASSERT_EQ(pendingRecords.size(), 1u);
    // The hook has been called with the full record, yet neither player has been told anything: an
    // announced match is thus one whose record is stored.
    EXPECT_EQ(games.back().player1, "A");
    EXPECT_EQ(games.back().player2, "B");
    EXPECT_EQ(b.peer->Names(), std::vector<std::string>{"welcome"}) << "nothing before the record is kept";
    EXPECT_TRUE(a.peer->Events("playerJoined").empty());
    Say(c, JoinRandom(7));
    EXPECT_EQ(c.peer->got.back()["ev"], "joinRandomFailed") << "the place is held for B";
    // While its record is pending, B already counts as being in the room and can't start another
    // one.
    Say(b, GameRoom(8));
    EXPECT_EQ(b.peer->got.back()["code"], "alreadyInRoom");

    // A record that cannot be stored: the join fails and the place is free again.
    pendingRecords.back()(false);
    EXPECT_EQ(b.peer->got.back()["ev"], "joinFailed");
    EXPECT_TRUE(a.peer->Events("playerJoined").empty());
    // The freed place starts a second record, this time with C, so the failed attempt with B left
    // nothing behind in the room.
    Say(c, JoinRandom(7));
    ASSERT_EQ(pendingRecords.size(), 2u);
    EXPECT_EQ(games.back().player2, "C");
    pendingRecords.back()(true);
    EXPECT_EQ(c.peer->got.back()["ev"], "joined");
    EXPECT_EQ(a.peer->Events("playerJoined").size(), 1u);

    // A joiner that goes while its record is written takes nothing with it.
    Conn d = SignIn("D"), e = SignIn("E");
    Say(d, GameRoom(9));
    Say(e, JoinRandom(9));
    ASSERT_EQ(pendingRecords.size(), 3u);
    service->Closed(e.id);
    // The record is stored after the joiner has gone. The late callback must not bring E into the
    // room, and D must not hear of it.
    pendingRecords.back()(true);
    EXPECT_TRUE(d.peer->Events("playerJoined").empty());
    EXPECT_EQ(service->FindRoom(RoomName(d))->Players().size(), 1u);
}

namespace {

// Rooms that play every move on their own 9 x 9 board (no start layouts drawn). The test
// keeps a copy of the board, set up from the room's name as both clients set theirs up, to
// pick the moves the rules accept.
struct RoomMatchTest : RoomServiceTest {
    // The constructor is early enough for SetUp to pick the flag up.
    RoomMatchTest() { verified = true; }

    struct Match {
        Conn a, b;  // a: player 1, the master; b: player 2
        // Has to be stepped along with each turn the service plays or ends, or the swaps taken
        // from it no longer fit the service's board.
        std::unique_ptr<RoomBoard> mirror;
    };
    // Sets up a match ready for player 1's first move. Player 2 is marked finished, so that move
    // alone completes turn 0.
    Match Start() {
        Conn a = SignIn("A"), b = SignIn("B");
        Say(a, GameRoom(9));
        Say(b, JoinRandom(9));
        Match m{a, b, std::make_unique<RoomBoard>(RoomBoard::ForRoom(RoomName(a), 9), nullptr)};
        now += 3000;  // the clients' countdown
        Say(a, {{"op", "markFinished"}, {"actor", 2}});
        return m;
    }
    // A move message is the number 2 followed by the four coordinates of the swap, and a checked
    // room takes it only with finished set.
    static Json MoveOf(const turfswap::Move& m) {
        return {{"op", "move"}, {"data", {2, m[0], m[1], m[2], m[3]}}, {"finished", true}};
    }
    // Ask before playing on the mirror, since the turn changes with the move.
    Conn Mover(const Match& m) { return m.mirror->Turn() == 1 ? m.a : m.b; }
    // The mover makes the first swap the rules accept; the master begins the next turn.
    void PlayTurn(Match& m) {
        // Needs at least one accepted swap on the mirror; the long match below checks this before
        // each turn. The mirror plays first, so a swap it refuses is not sent.
        const auto swap = m.mirror->AcceptedSwaps().front();
        const Conn mover = Mover(m);
        ASSERT_EQ(m.mirror->Play(m.mirror->Turn(), swap).verdict, RoomBoard::Verdict::Played);
        Say(mover, MoveOf(swap));
        // With a winner there is no next turn to begin.
        if (m.mirror->Winner() != 0) return;
        Say(m.a, {{"op", "beginTurn"}});
        const auto begun = m.a.peer->Events("turnBegins");
        ASSERT_FALSE(begun.empty()) << m.a.peer->got.back() << " / " << m.b.peer->got.back();
        const int turn = begun.back()["turn"];
        // Even turns are player 1's, odd ones player 2's, and the player who is not moving gets
        // marked: for turn 1 that is actor 1. Marking the mover would be refused with
        // "moverFinishes".
        Say(m.a, {{"op", "markFinished"}, {"actor", turn % 2 == 0 ? 2 : 1}});
    }
    // Gives "" when there was no error, so a comparison with an expected code fails plainly
    // instead of reading from an empty list.
    static std::string LastError(Conn c) {
        const auto errors = c.peer->Events("error");
        return errors.empty() ? "" : errors.back().value("code", "");
    }
};

}  // namespace

TEST_F(RoomMatchTest, CheatsAreRefusedAndTheHonestMatchEndsWithTheBoardsWinner) {
    Match m = Start();
    m.a.peer->got.clear();
    m.b.peer->got.clear();
    struct Cheat {
        const char* what;
        bool byMaster;
        Json message;
        const char* code;
    };
    // The board's cells run from 0 to 8, so {8, 0, 9, 0} leaves it by one column, while {0, 0, 8,
    // 8} stays on it and fails by the rules.
    const Cheat cheats[] = {
        {"player 2 moves on player 1's turn", false, MoveOf(m.mirror->AcceptedSwaps().front()),
         "notYourTurn"},
        {"a swap the rules refuse", true, MoveOf({0, 0, 8, 8}), "illegalMove"},
        {"a cell off the board", true, MoveOf({8, 0, 9, 0}), "offBoard"},
        {"a finished emote", true, {{"op", "move"}, {"data", {3, 1, 2}}, {"finished", true}}, "notAMove"},
        {"a move that does not finish",
         true,
         {{"op", "move"}, {"data", {2, 0, 0, 1, 0}}, {"finished", false}},
         "notAMove"},
        {"the master finishes the mover's turn",
         true,
         {{"op", "markFinished"}, {"actor", 1}},
         "moverFinishes"},
    };
    for (const auto& c : cheats) {
        Conn sender = c.byMaster ? m.a : m.b;
        Say(sender, c.message);
        EXPECT_EQ(LastError(sender), c.code) << c.what << ": " << sender.peer->got.back();
    }
    // Nothing of it reached anyone, and the turn still runs.
    EXPECT_TRUE(m.a.peer->Events("move").empty());
    EXPECT_TRUE(m.b.peer->Events("move").empty());
    EXPECT_TRUE(m.b.peer->Events("turnCompleted").empty());

    // The 400 turns are a stop for a match that finds no winner; the assertion after the loop then
    // reports it.
    for (int turn = 0; turn < 400 && m.mirror->Winner() == 0; ++turn) {
        ASSERT_FALSE(m.mirror->AcceptedSwaps().empty()) << "a dead board in this match: pick another seed";
        PlayTurn(m);
    }
    ASSERT_NE(m.mirror->Winner(), 0);
    // Exactly one decision, and the same winner the mirror came to by playing the same moves.
    EXPECT_EQ(decided, std::vector<int>{m.mirror->Winner()});
    // B's list was cleared before the cheats, so equal counts mean that each honest move was
    // relayed once and no cheat was.
    EXPECT_EQ(m.b.peer->Events("move").size(), static_cast<std::size_t>(m.mirror->MovesPlayed()));
    // The match is over on the board: a further move is refused.
    Say(m.a, MoveOf({0, 0, 1, 0}));
    Say(m.b, MoveOf({0, 0, 1, 0}));
    EXPECT_TRUE(LastError(m.a) == "matchOver" || LastError(m.b) == "matchOver");
}

TEST_F(RoomMatchTest, TheServicesClockEndsALateTurnForBothClientsAlike) {
    Match m = Start();
    m.a.peer->got.clear();
    m.b.peer->got.clear();
    // The master's own clock may run out first: the service ends the turn, not the master.
    Say(m.a, {{"op", "beginTurn"}});
    EXPECT_EQ(m.a.peer->Events("warning").back()["code"], "turnRunning");
    EXPECT_TRUE(m.b.peer->Events("turnBegins").empty());

    // One millisecond past the turn's length. There is no Tick here: the late move itself has to
    // make the service see that the turn is over.
    now += settings.Int("turn-ms") + 1;
    const auto late = m.mirror->AcceptedSwaps().front();
    Say(m.a, MoveOf(late));
    // The late player gets an error, while both players are told that turn 1 has begun and neither
    // sees the move.
    EXPECT_EQ(LastError(m.a), "turnOver");
    for (FakePeer* p : {m.a.peer, m.b.peer}) {
        EXPECT_TRUE(p->Events("move").empty());
        ASSERT_EQ(p->Events("turnBegins").size(), 1u);
        EXPECT_EQ(p->Events("turnBegins")[0]["turn"], 1);
    }
    // Turn 1 is player 2's on the service's board too: its move is played and relayed.
    m.mirror->PassTurn();
    // Player 2 is the mover now, so the master marks itself finished.
    Say(m.a, {{"op", "markFinished"}, {"actor", 1}});
    const auto swap = m.mirror->AcceptedSwaps().front();
    Say(m.b, MoveOf(swap));
    ASSERT_EQ(m.a.peer->Events("move").size(), 1u);
    EXPECT_EQ(m.a.peer->Events("move")[0]["actor"], 2);
    EXPECT_EQ(m.a.peer->Events("turnCompleted").back()["turn"], 1);

    // A turn nobody plays ends on the service's clock alone.
    Say(m.a, {{"op", "beginTurn"}});
    // Turn 2 runs out with no message at all, so this time the Tick ends it and begins turn 3.
    now += settings.Int("turn-ms") + 1;
    service->Tick();
    EXPECT_EQ(m.b.peer->Events("turnBegins").back()["turn"], 3);
}

TEST_F(RoomMatchTest, APlayerWhoLeavesAnUndecidedMatchLosesIt) {
    Match m = Start();
    PlayTurn(m);
    // Gone inactive, the player may come back within its time-to-live: nothing is decided yet.
    Say(m.b, {{"op", "leave"}, {"inactive", true}});
    EXPECT_TRUE(decided.empty());
    // B left the room but not the service, so the same connection can join again.
    Say(m.b, {{"op", "join"}, {"room", RoomName(m.a)}});
    ASSERT_FALSE(m.b.peer->Events("joined").empty());
    EXPECT_TRUE(decided.empty());
    // Away past the time-to-live, it loses.
    Say(m.b, {{"op", "leave"}, {"inactive", true}});
    now += 60000;
    service->Tick();
    EXPECT_EQ(decided, std::vector<int>{1});
    // A room without a board size plays unchecked, and decides nothing.
    Conn c = SignIn("C"), d = SignIn("D");
    // No properties, so no "gridsize" to make a board from. That is why the swap of a cell with
    // itself, sent below, is relayed even with checking turned on.
    Say(c, {{"op", "create"}, {"maxPlayers", 2}});
    Say(d, {{"op", "join"}, {"room", RoomName(c)}});
    Say(c, MoveOf({0, 0, 0, 0}));
    EXPECT_EQ(d.peer->Events("move").size(), 1u);
    Say(d, {{"op", "leave"}});
    // Still the one entry from the first match: leaving the unchecked room added none.
    EXPECT_EQ(decided, std::vector<int>{1});
}

TEST_F(RoomMatchTest, AMatchWhoseRoomEndsWhileBothAreAwayIsLostByWhoWentFirst) {
    Match m = Start();
    PlayTurn(m);
    Say(m.a, {{"op", "leave"}, {"inactive", true}});
    // Puts a second between the two departures, so that it is clear who went first.
    now += 1000;
    EXPECT_TRUE(decided.empty());
    // The last active player goes too: the room ends at once, and player 1 went first.
    Say(m.b, {{"op", "leave"}, {"inactive", true}});
    EXPECT_EQ(decided, std::vector<int>{2});
}

TEST_F(RoomMatchTest, APlayerWhoLeavesForGoodLosesAtOnce) {
    Match m = Start();
    PlayTurn(m);
    // Leaving with inactive false gives up the place, so the match is decided without moving the
    // clock or calling Tick.
    Say(m.a, {{"op", "leave"}, {"inactive", false}});
    EXPECT_EQ(decided, std::vector<int>{2});
}
