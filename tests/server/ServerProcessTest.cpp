// turfswap-server as its own process on 127.0.0.1, driven by plain clients
// the way a hostile one would: a reader that never reads, one address
// holding every connection, one account hoarding rooms, a kill -9 right
// after the joins, names that hide or fake characters, account creation in
// bulk, and the points where the protocol page describes the server.
#include "server/Server.h"
#include "server/Storage.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestPostgres.h"
#include "tests/server/support/TestStorage.h"

#include <gtest/gtest.h>

#include <iostream>
#include <thread>

using namespace turfswap::test;
using Json = nlohmann::json;

namespace {

constexpr const char* kOther = "127.0.0.2";  // another client address; Linux answers all of 127/8

int StatusOf(const ServerProcess& server, const char* key) {
    auto s = TestClient::Get(server.Port(), "/status");
    return s.status == 200 ? s.Json().value(key, -1) : -1;
}

Json CreateRoom(int gridSize, int playerTtl = 60000, int emptyRoomTtl = 0) {
    return {{"op", "create"},
            {"maxPlayers", 2},
            {"playerTtl", playerTtl},
            {"emptyRoomTtl", emptyRoomTtl},
            {"props", {{"gridsize", gridSize}}},
            {"lobbyProps", {"gridsize"}}};
}

// A client that sends pings and never reads the answers is dropped once its
// queue is full; the server's memory does not keep what it would have held.
TEST(ServerProcess, SlowReaderIsDroppedAndItsMemoryComesBack) {
    ServerProcess server({});
    ASSERT_TRUE(server.WaitUp());
    auto player = TestClient::SignIn(server.Port(), "slow-reader");
    ASSERT_TRUE(player);
    RoomSocket slow(server.Port(), "127.0.0.1", 4096);
    ASSERT_TRUE(slow.Hello(*player));
    long before = server.ResidentKb();

    // 200,000 pongs are about 15 MB of answers: far beyond the kernel's
    // buffers and the 512 KiB a connection may have waiting.
    constexpr int kPings = 200000;
    int sent = slow.Flood(Json{{"op", "ping"}, {"id", 1}}.dump(), kPings, std::chrono::seconds(1));
    // Still reading nothing until the service has let go of the client: only
    // then does it take what is left, its close frame within a few seconds.
    EXPECT_TRUE(Eventually([&] { return StatusOf(server, "connections") == 0; }, 30));
    int pongs = slow.Drain();
    EXPECT_EQ(slow.CloseCode(), 4001)
        << "dropped with the slow-reader code after " << sent << " pings, " << pongs << " pongs";
    EXPECT_EQ(slow.CloseReason(), "too slow: the send queue is full");
    EXPECT_LT(pongs, kPings);
    long after = server.ResidentKb();
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in its quarantine: the resident size says nothing here.
    std::cout << "resident " << before << " KiB before, " << after << " KiB after (AddressSanitizer)\n";
#else
    EXPECT_LT(after - before, 6 * 1024) << "resident " << before << " KiB before, " << after << " KiB after";
#endif
}

// A slow reader dropped in the middle of a message to its whole room: the
// room and its other player go on.
TEST(ServerProcess, SlowReaderInARoomIsDroppedWhileTheRoomGoesOn) {
    ServerProcess server({"--send-queue", "16384"});
    ASSERT_TRUE(server.WaitUp());
    auto a = TestClient::SignIn(server.Port(), "room-talker");
    auto b = TestClient::SignIn(server.Port(), "room-slow");
    ASSERT_TRUE(a && b);
    RoomSocket talker(server.Port()), slow(server.Port(), "127.0.0.1", 4096);
    ASSERT_TRUE(talker.Hello(*a) && slow.Hello(*b));
    talker.Send(CreateRoom(7, 0));
    auto joined = talker.Until("joined");
    ASSERT_TRUE(joined);
    slow.Send({{"op", "join"}, {"room", (*joined)["room"]["name"]}});
    ASSERT_TRUE(slow.Until("joined"));
    ASSERT_TRUE(talker.Until("playerJoined"));
    // Every change of the talker's properties goes to both players, about 2 KB each.
    Json props = Json::object();
    for (int i = 0; i < 16; ++i) props["k" + std::to_string(i)] = std::string(120, 'a' + i % 26);
    bool left = false;
    for (int i = 0; i < 4000 && !left; ++i) {
        props["k0"] = std::to_string(i);
        ASSERT_TRUE(talker.Send({{"op", "setProps"}, {"props", props}})) << i;
        for (;;) {
            auto ev = talker.Next();
            ASSERT_TRUE(ev) << "the talker is still served, message " << i;
            if ((*ev)["ev"] == "playerLeft") left = true;
            if ((*ev)["ev"] == "props") break;
        }
    }
    EXPECT_TRUE(left) << "the slow player left the room";
    talker.Send({{"op", "ping"}});
    EXPECT_TRUE(talker.Until("pong"));
    EXPECT_EQ(StatusOf(server, "rooms"), 1);
}

// One address holds at most max-per-address connections; everyone else
// still signs in, and a closed connection gives its place back.
TEST(ServerProcess, ConnectionsPerAddressAreCappedWhileOtherAddressesSignIn) {
    ServerProcess server({"--max-per-address", "8"});
    ASSERT_TRUE(server.WaitUp());
    std::vector<std::unique_ptr<RoomSocket>> hoard;
    for (int i = 0; i < 8; ++i) {
        hoard.push_back(std::make_unique<RoomSocket>(server.Port()));
        ASSERT_TRUE(hoard.back()->Open()) << i;
    }
    EXPECT_FALSE(RoomSocket(server.Port()).Open()) << "a ninth connection from the address";
    EXPECT_EQ(TestClient::Get(server.Port(), "/status").status, 0) << "closed at once, unanswered";

    auto other = TestClient::SignIn(server.Port(), "other-address", kOther);
    ASSERT_TRUE(other) << "another address logs in";
    RoomSocket room(server.Port(), kOther);
    EXPECT_TRUE(room.Hello(*other));

    hoard.pop_back();
    EXPECT_TRUE(Eventually([&] { return TestClient::Get(server.Port(), "/status").status == 200; }))
        << "the place of a closed connection is free again";
}

// An account that creates rooms and leaves them to their time-to-lives
// stops at rooms-per-account; other accounts are not held up.
TEST(ServerProcess, HoardingStopsAtTheAccountLimit) {
    ServerProcess server({"--rooms-per-account", "3"});
    ASSERT_TRUE(server.WaitUp());
    auto hoarder = TestClient::SignIn(server.Port(), "hoarder");
    auto honest = TestClient::SignIn(server.Port(), "honest");
    ASSERT_TRUE(hoarder && honest);
    RoomSocket h(server.Port()), o(server.Port());
    ASSERT_TRUE(h.Hello(*hoarder) && o.Hello(*honest));
    std::string first;
    for (int i = 0; i < 3; ++i) {
        h.Send(CreateRoom(7, 60000, 60000));
        auto joined = h.Until("joined");
        ASSERT_TRUE(joined) << i;
        if (i == 0) first = (*joined)["room"]["name"];
        h.Send({{"op", "leave"}, {"inactive", true}});
        ASSERT_TRUE(h.Until("left"));
    }
    h.Send(CreateRoom(7, 60000, 60000));
    auto refused = h.Until("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["code"], "tooManyRooms");
    EXPECT_EQ(StatusOf(server, "rooms"), 3);
    o.Send(CreateRoom(7));
    EXPECT_TRUE(o.Until("joined"));

    // Coming back to a room and leaving it for good frees its place.
    h.Send({{"op", "join"}, {"room", first}});
    ASSERT_TRUE(h.Until("joined"));
    h.Send({{"op", "leave"}, {"inactive", false}});
    ASSERT_TRUE(h.Until("left"));
    h.Send(CreateRoom(8));
    EXPECT_TRUE(h.Until("joined"));
}

// A started game is recorded before either player hears of it: a kill -9
// right after the last "joined" loses none.
class ServerKill : public ::testing::TestWithParam<std::string> {};

TEST_P(ServerKill, GameRecordsSurviveAKillRightAfterTheJoins) {
    TempFolder dir;
    std::string pg;
    if (GetParam() == "postgres") {
        TURFSWAP_REQUIRE_POSTGRES(conn);
        pg = conn;
    }
    auto settings = TestSettings(dir, pg);
    std::vector<std::string> args = {"--max-per-address", "1000", "--address-login-burst", "1000",
                                     "--create-burst",    "1000"};
    if (pg.empty()) {
        args.insert(args.end(), {"--db", settings.Text("db")});
    } else {
        setenv("TURFSWAP_POSTGRES", pg.c_str(), 1);  // kept off the command line, like the secret
    }
    ServerProcess server(args);
    unsetenv("TURFSWAP_POSTGRES");
    ASSERT_TRUE(server.WaitUp());

    constexpr int kPairs = 40;
    std::vector<std::unique_ptr<RoomSocket>> creators, joiners;
    std::vector<std::string> rooms;
    for (int i = 0; i < kPairs; ++i) {
        auto a = TestClient::SignIn(server.Port(), "kill-a-" + std::to_string(i));
        auto b = TestClient::SignIn(server.Port(), "kill-b-" + std::to_string(i));
        ASSERT_TRUE(a && b);
        creators.push_back(std::make_unique<RoomSocket>(server.Port()));
        joiners.push_back(std::make_unique<RoomSocket>(server.Port()));
        ASSERT_TRUE(creators.back()->Hello(*a) && joiners.back()->Hello(*b));
        creators.back()->Send(CreateRoom(7));
        auto joined = creators.back()->Until("joined");
        ASSERT_TRUE(joined);
        rooms.push_back((*joined)["room"]["name"]);
    }
    // Every join goes out at once; the kill follows the last answer.
    for (int i = 0; i < kPairs; ++i) joiners[i]->Send({{"op", "join"}, {"room", rooms[i]}});
    for (int i = 0; i < kPairs; ++i) ASSERT_TRUE(joiners[i]->Until("joined")) << rooms[i];
    server.Kill();

    auto store = turfswap::server::Server::OpenStorage(settings);
    int missing = 0;
    for (const auto& room : rooms) {
        auto game = store->GetGame(room);
        missing += !game;
        if (game) {
            EXPECT_EQ(game->gridSize, 7);
        }
    }
    EXPECT_EQ(missing, 0) << "of " << kPairs << " acknowledged games";
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerKill, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// Display names and avatars through the backend: counted in characters,
// unique by a Unicode case fold, no hidden characters, https: or the
// game's own avatar codes.
TEST(ServerProcess, DisplayNamesAreUnicodeTextAndAvatarsAreAddresses) {
    ServerProcess server({});
    ASSERT_TRUE(server.WaitUp());
    auto a = TestClient::SignIn(server.Port(), "names-a");
    auto b = TestClient::SignIn(server.Port(), "names-b");
    ASSERT_TRUE(a && b);
    auto name = [&](const TestPlayer& p, const std::string& n) {
        return TestClient::Post(server.Port(), "UpdateDisplayName", {{"displayName", n}}, p.session);
    };
    struct Case {
        const TestPlayer* who;
        std::string name;
        int status;
    };
    const Case cases[] = {
        {&*a, "\u674e\u5c0f\u9f8d\u738b\u5927\u660e\u9673\u7f8e\u73b2\u5a1c", 200},  // ten CJK characters
        {&*a, "\U0001F600a", 400},                                                   // two characters
        {&*a, "Al\u200Bice", 400},                                                   // a zero-width space
        {&*a, "\u202Eecila", 400},  // a right-to-left override
        {&*a, "\u00C5lice", 200},
        {&*b, "\u00E5LICE", 409},   // the same name in other case
        {&*b, "A\u030Alice", 409},  // the same name, decomposed
        {&*b, "\uFF21LICE", 200},   // full-width A: another first letter, folded to "alice"
    };
    for (const auto& c : cases) {
        auto r = name(*c.who, c.name);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    }
    EXPECT_EQ(name(*b, "\u00E5lice2").status, 200);

    auto avatar = [&](const std::string& url) {
        return TestClient::Post(server.Port(), "UpdateAvatarUrl", {{"avatarUrl", url}}, a->session).status;
    };
    EXPECT_EQ(avatar("https://example.org/a.png"), 200);
    EXPECT_EQ(avatar("3"), 200);
    EXPECT_EQ(avatar(""), 200);
    EXPECT_EQ(avatar("javascript:alert(1)"), 400);
    EXPECT_EQ(avatar("http://example.org/a.png"), 400);
    EXPECT_EQ(avatar("https://example.org/\"><b>"), 400);
}

// Account creation and logins are limited per address and per device; a
// refused call says when to come back.
TEST(ServerProcess, AccountCreationAndLoginsAreRateLimited) {
    ServerProcess server({"--create-burst", "3", "--create-rate", "1", "--address-login-burst", "6",
                          "--address-login-rate", "1", "--login-burst", "2"});
    ASSERT_TRUE(server.WaitUp());
    auto login = [&](const std::string& device, const std::string& from = "127.0.0.1") {
        return TestClient::Post(server.Port(), "LoginWithCustomId",
                                {{"customId", device}, {"createAccount", true}}, "", from);
    };
    for (const char* d : {"d1", "d2", "d3"}) EXPECT_EQ(login(d).status, 200) << d;
    auto created = login("d4");
    EXPECT_EQ(created.status, 429);
    EXPECT_NE(created.Json()["errorMessage"].get<std::string>().find("new accounts"), std::string::npos);
    EXPECT_GE(std::stoi(created.retryAfter), 3000) << "one new account an hour";
    EXPECT_EQ(login("d1").status, 200) << "an existing account still logs in";
    auto device = login("d1");
    EXPECT_EQ(device.status, 429) << "the device's own limit";
    EXPECT_GE(std::stoi(device.retryAfter), 1);
    EXPECT_EQ(login("d2").status, 200);
    EXPECT_EQ(login("d3").status, 200);
    auto address = login("d6");
    EXPECT_EQ(address.status, 429) << "six logins from the address";
    EXPECT_NE(address.Json()["errorMessage"].get<std::string>().find("address"), std::string::npos);
    EXPECT_FALSE(address.retryAfter.empty());
    EXPECT_EQ(login("d5", kOther).status, 200) << "another address is not held up";
}

// The points where the protocol page and the server once differed.
TEST(ServerProcess, ServerDoesWhatTheProtocolPageSays) {
    ServerProcess server({"--idle-timeout", "5"});
    ASSERT_TRUE(server.WaitUp());

    RoomSocket early(server.Port());
    early.SendText("not json");
    auto bad = early.Next();
    ASSERT_TRUE(bad);
    EXPECT_EQ((*bad)["code"], "badMessage");
    EXPECT_FALSE(early.Next());
    EXPECT_EQ(early.CloseCode(), 1008) << "a bad message before hello closes";

    auto a = TestClient::SignIn(server.Port(), "page-a");
    auto b = TestClient::SignIn(server.Port(), "page-b");
    ASSERT_TRUE(a && b);
    RoomSocket binary(server.Port());
    ASSERT_TRUE(binary.Hello(*a));
    binary.SendText(Json{{"op", "ping"}}.dump(), true);
    EXPECT_FALSE(binary.Next());
    EXPECT_EQ(binary.CloseCode(), 1003) << "binary frames are refused";

    auto garbage = TestClient::Raw(server.Port(), "HELLO THERE\r\n\r\n");
    EXPECT_EQ(garbage.status, 400);
    EXPECT_EQ(garbage.Json().value("error", ""), "MalformedRequest");

    RoomSocket ra(server.Port()), rb(server.Port());
    ASSERT_TRUE(ra.Hello(*a) && rb.Hello(*b));
    ra.Send({{"op", "clearHistory"}});
    auto outside = ra.Until("error");
    ASSERT_TRUE(outside);
    EXPECT_EQ((*outside)["code"], "notInRoom");
    ra.Send(CreateRoom(7));
    auto joined = ra.Until("joined");
    ASSERT_TRUE(joined);
    EXPECT_EQ((*joined)["room"]["players"][0]["props"], Json::object()) << "props is {} before it is set";
    rb.Send({{"op", "join"}, {"room", (*joined)["room"]["name"]}});
    ASSERT_TRUE(rb.Until("joined"));
    ra.Send({{"op", "leave"}, {"inactive", true}});
    auto toB = rb.Until("master");
    ASSERT_TRUE(toB);
    EXPECT_EQ((*toB)["actor"], 2);
    ra.Send({{"op", "join"}, {"room", (*joined)["room"]["name"]}});
    auto back = ra.Until("joined");
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["room"]["master"], 1) << "the lowest active actor is the master";
    auto toA = rb.Until("master");
    ASSERT_TRUE(toA);
    EXPECT_EQ((*toA)["actor"], 1);

    // Silence for the idle time ends a signed-in connection; pings keep one.
    for (int i = 0; i < 7; ++i) {
        ra.Send({{"op", "ping"}});
        ASSERT_TRUE(ra.Until("pong")) << i;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    auto idle = rb.Until("error", std::chrono::seconds(3));
    ASSERT_TRUE(idle);
    EXPECT_EQ((*idle)["code"], "idleTimeout");
    EXPECT_FALSE(rb.Next());
    EXPECT_TRUE(rb.Closed());
    ra.Send({{"op", "ping"}});
    EXPECT_TRUE(ra.Until("pong")) << "the pinging client stays";
}

// With idle-exit set the server stays while a client is connected and ends by itself, as on a
// signal, once nobody has been for that long.
TEST(ServerProcess, ServerEndsItselfOnceNobodyIsConnected) {
    ServerProcess server({"--idle-exit", "1"});
    ASSERT_TRUE(server.WaitUp());
    auto player = TestClient::SignIn(server.Port(), "idle-a");
    ASSERT_TRUE(player);
    int status = -1;
    {
        RoomSocket room(server.Port());
        ASSERT_TRUE(room.Hello(*player));
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            room.Send({{"op", "ping"}});
            ASSERT_TRUE(room.Until("pong")) << i;
        }
        EXPECT_FALSE(server.Ended(status)) << "three times the idle time with a client connected";
    }
    EXPECT_TRUE(Eventually([&] { return server.Ended(status); })) << "the last client is gone";
    EXPECT_EQ(status, 0);
}

}  // namespace
