// turfswap-server as its own process: analytics events sent over HTTP are
// in its database once, a batch sent twice included, and only a signed-in
// player's are taken.
#include "server/Server.h"
#include "server/Storage.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestStorage.h"

#include <gtest/gtest.h>

using namespace turfswap::test;
using turfswap::server::EventRecord;
using Json = nlohmann::json;

namespace {

TEST(EventsProcess, EventsAreStoredOnceAndOnlyForASignedInPlayer) {
    TempFolder dir;
    auto settings = TestSettings(dir);
    // Filled inside the block below but compared after it, when the server process is gone, so it
    // is declared out here.
    std::vector<EventRecord> want;
    std::string playerId;
    {
        ServerProcess server({"--db", settings.Text("db")});
        ASSERT_TRUE(server.WaitUp());
        auto player = TestClient::SignIn(server.Port(), "events-device");
        ASSERT_TRUE(player);
        playerId = player->id;
        // The batch is sent unchanged each time, so the second post carries the same install and
        // seq values 0 to 2, and its stored count must fall from 3 to 0.
        const Json batch = {
            {"install", "00112233445566778899aabbccddeeff"},
            {"events",
             {{{"seq", 0}, {"name", "StartLevel"}, {"value", 4}, {"status", "start"}},
              {{"seq", 1}, {"name", "DefaultProgressionPipe"}, {"value", 8}, {"status", "complete"}},
              {{"seq", 2}, {"name", "OnlineQueued"}, {"value", 0}, {"status", "complete"}}}}};
        auto first = TestClient::Post(server.Port(), "WriteEvents", batch, player->session);
        ASSERT_EQ(first.status, 200) << first.body;
        EXPECT_EQ(first.Json()["stored"], 3);
        auto again = TestClient::Post(server.Port(), "WriteEvents", batch, player->session);
        ASSERT_EQ(again.status, 200) << again.body;
        EXPECT_EQ(again.Json()["stored"], 0) << "a batch sent twice is stored once";

        // The same well-formed batch without a session, so the 401 comes from the missing sign-in;
        // the malformed post below is the reverse, a valid session with a body that has no events.
        auto stranger = TestClient::Post(server.Port(), "WriteEvents", batch);
        EXPECT_EQ(stranger.status, 401);
        EXPECT_EQ(stranger.Json()["error"], "NotAuthenticated");
        auto malformed = TestClient::Post(server.Port(), "WriteEvents", {{"install", "x"}}, player->session);
        EXPECT_EQ(malformed.status, 400);
        EXPECT_EQ(malformed.Json()["error"], "InvalidParams");
        // The process ends before the test opens the same database itself.
        server.Stop();
        want = {{0, "StartLevel", 4, "start"},
                {1, "DefaultProgressionPipe", 8, "complete"},
                {2, "OnlineQueued", 0, "complete"}};
    }
    auto store = turfswap::server::Server::OpenStorage(settings);
    // Vector equality checks order and count too: a second copy of an event would make the list
    // longer than three.
    EXPECT_EQ(store->PlayerEvents(playerId), want);
}

}  // namespace
