// The match's analytics in the game against a real turfswap-server: once the
// online side is up its sender stands in for the plain log, and the events
// of a search started from the map reach the server's database once each.
#include "server/SqliteStorage.h"
#include "tests/app/OnlineFlowFixture.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

using AnalyticsFlow = OnlineFlowFixture;

TEST_F(AnalyticsFlow, TheMatchsEventsReachTheServerOnceSignedIn) {
    GameStart& game = Start();
    ASSERT_TRUE(RunUntil([&] { return Ready(); }));
    OnlineScene* online = game.Online();
    ASSERT_NE(online, nullptr);
    EXPECT_TRUE(game.Match()->AnalyticsOutlet().Plugged());
    AnalyticsSender& sender = online->Sender();
    sender.flushSeconds = 0.5f;

    game.Match()->AnalyticsOutlet().Progression(5);
    Panel().ChooseSize(7);
    Panel().Play();  // "OnlineQueued" with the times queued before
    ASSERT_TRUE(RunUntil([&] { return log.Has("analytics OnlineQueued 0"); }));
    ASSERT_TRUE(RunUntil([&] { return sender.Queue().Pending().empty() && !sender.Sending(); }));
    EXPECT_TRUE(log.Has("analytics progression 5")) << "the debug log line stays";

    server::SqliteStorage db((dir_.path() / "server.db").string());
    const auto stored = db.PlayerEvents(online->Backend().PlayerId());
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(stored[0], (server::EventRecord{0, "DefaultProgressionPipe", 5, "complete"}));
    EXPECT_EQ(stored[1], (server::EventRecord{1, "OnlineQueued", 0, "complete"}));
    for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].seq, static_cast<std::int64_t>(i));
}

}  // namespace
}  // namespace turfswap::test
