// The match's analytics in the game against a real turfswap-server: every
// event is logged and kept in the data folder's waiting file whichever scene
// is up, and the online side's sender takes them to the server's database
// once each, in order: those of a search started from the map, and those of
// a tutorial and a level played in earlier runs with no online side at all.
#include "server/SqliteStorage.h"
#include "tests/app/OnlineFlowFixture.h"
#include "tests/support/ProcessRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace turfswap::test {
namespace {

using AnalyticsFlow = OnlineFlowFixture;

// The game as a process on the test's data folder, headless, with no server.
ProcessResult Game(const fs::path& dataFolder, const std::string& arguments) {
    return ProcessRun::Run("env",
                           "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME
                           "' --headless --width 180 --height 320 --seed 3 --data-dir '" +
                               dataFolder.string() + "' " + arguments,
                           "");
}

server::EventRecord Stored(const ProgressEvent& e) {
    return {e.seq, e.name, e.value, e.status};
}

TEST_F(AnalyticsFlow, TheMatchsEventsReachTheServerOnceSignedIn) {
    GameStart& game = Start();
    ASSERT_TRUE(RunUntil([&] { return Ready(); }));
    OnlineScene* online = game.Online();
    ASSERT_NE(online, nullptr);
    AnalyticsSender& sender = online->Sender();
    EXPECT_EQ(&sender.Queue(), &game.Match()->AnalyticsQueue()) << "one queue, the match's";
    sender.flushSeconds = 0.5f;

    game.Match()->AnalyticsQueue().Progression(5);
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

TEST_F(AnalyticsFlow, EventsOfEarlierRunsWithNoOnlineSideArriveOnceInOrder) {
    // Two runs before any online side: the tutorial's first board, then a campaign level.
    const ProcessResult tutorial = Game(GameFolder(), "--frames 240 --tutorial");
    ASSERT_EQ(tutorial.status, 0) << tutorial.err;
    ASSERT_NE(tutorial.err.find("analytics progression 0"), std::string::npos) << tutorial.err;
    const ProcessResult level = Game(GameFolder(), "--frames 120 --level 0");
    ASSERT_EQ(level.status, 0) << level.err;
    ASSERT_NE(level.err.find("analytics StartLevel 0"), std::string::npos) << level.err;

    std::vector<server::EventRecord> made;
    {
        EventQueue file(GameFolder() / EventQueue::kFile, log);
        for (const ProgressEvent& e : file.Pending()) made.push_back(Stored(e));
    }
    // Where an event of that name and value is among those kept; past the end when it is not.
    auto at = [&](const std::string& name, std::int32_t value) {
        return std::find_if(
                   made.begin(), made.end(),
                   [&](const server::EventRecord& e) { return e.name == name && e.value == value; }) -
               made.begin();
    };
    const auto kept = static_cast<std::ptrdiff_t>(made.size());
    const auto progression = at("DefaultProgressionPipe", 0), started = at("StartLevel", 0);
    ASSERT_LT(progression, kept) << "kept on disk by the first run";
    ASSERT_LT(started, kept) << "kept on disk by the second run";
    EXPECT_LT(progression, started);
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i].seq, static_cast<std::int64_t>(i)) << "numbers go on across the restart";

    // The game starts again, now with the online side: what waits goes once signed in.
    GameStart& game = Start();
    ASSERT_TRUE(RunUntil([&] { return Ready(); }));
    AnalyticsSender& sender = game.Online()->Sender();
    ASSERT_TRUE(RunUntil([&] { return sender.Queue().Pending().empty() && !sender.Sending(); }));
    server::SqliteStorage db((dir_.path() / "server.db").string());
    EXPECT_EQ(db.PlayerEvents(game.Online()->Backend().PlayerId()), made);

    // Nothing waits after yet another restart: none is sent twice.
    start_.reset();
    events_.reset();
    EXPECT_TRUE(EventQueue(GameFolder() / EventQueue::kFile, log).Pending().empty());
}

}  // namespace
}  // namespace turfswap::test
