// Matchmaking against a real room service on 127.0.0.1: searches by board
// size (a random join, else a room of its own with the game's options),
// two sizes that never meet, the immediate filler match by its chance and
// its switch, the patience budget that ends a lonely wait in a filler match,
// the room's turn events held until the match has started, and a game whose
// connection is taken over coming back to its match's room with the room's
// past. The frame time is given by the test.
#include "meta/RpsDemoConnect.h"
#include "platform/net/BackendClient.h"
#include "platform/net/RoomClient.h"
#include "profile/Prefs.h"
#include "server/Server.h"
#include "tests/server/support/TestStorage.h"
#include "tests/support/FakeFillerPool.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace turfswap::test {
namespace {

// What the match controller would hear from its room, one line an event.
class RecordingEvents : public MatchRoomEvents {
public:
    void OnPlayerActivityChanged(const std::string& name, bool inactive) override {
        heard.push_back(name + (inactive ? " inactive" : " active"));
    }
    void OnTurnBegins(int32_t turn) override { heard.push_back("begins " + std::to_string(turn)); }
    void OnPlayerFinished(int32_t player, int32_t turn, const std::vector<uint8_t>& message) override {
        heard.push_back("finished " + std::to_string(player) + " " + std::to_string(turn) + " " +
                        std::to_string(message.size()));
    }
    void OnCachedMove(int32_t player, int32_t turn, const std::vector<uint8_t>& message) override {
        heard.push_back("cached " + std::to_string(player) + " " + std::to_string(turn) + " " +
                        std::to_string(message.size()));
    }
    void OnCacheDelivered() override { heard.push_back("past delivered"); }
    std::vector<std::string> heard;
};

class CountingDisplay : public SearchDisplay {
public:
    void EnteredQueue() override { ++entered; }
    void ExitQueue() override { ++exited; }
    int entered = 0, exited = 0;
};

// One game's matchmaking: its store, random script, clients and search display.
struct Searcher {
    Searcher(NetLoop& loop, std::uint16_t port)
        : pool(random),
          backend(loop, "127.0.0.1", port),
          client(loop, &matchmaking),
          matchmaking(RpsDemoConnectServices{client, store, log, random, pool, &display}) {
        client.SetServer("127.0.0.1", port);
    }
    MemoryStore store;
    RecordingLog log;
    ScriptedRandom random;
    FixedFillerPool pool;
    CountingDisplay display;
    BackendClient backend;
    RoomClient client;
    RpsDemoConnect matchmaking;
};

class Matchmaking : public ::testing::Test {
protected:
    void SetUp() override {
        server::ServerSettings settings = TestSettings(dir_);
        // These cases are the client's side of the room (what it holds back, whom it meets):
        // the room relays what it is sent, without playing it on a board of its own.
        settings.Set("verify-moves", "0");
        server_ = std::make_unique<server::Server>(settings);
        server_->Start();
        loop_ = std::make_unique<NetLoop>(1);
    }
    void TearDown() override {
        searchers_.clear();
        loop_.reset();
        server_->Stop();
    }
    // Polls every game, each frame `frameSeconds` long for matchmaking, until `done`.
    bool PumpUntil(const std::function<bool()>& done, float frameSeconds = 0.0f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            for (auto& s : searchers_) {
                s->backend.Poll();
                s->client.Poll();
                s->matchmaking.Update(frameSeconds);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // A game signed in to the backend, searching for a `size` board.
    Searcher& Search(const std::string& device, int32_t size, bool fillers = true) {
        searchers_.push_back(std::make_unique<Searcher>(*loop_, server_->Port()));
        Searcher& s = *searchers_.back();
        if (!fillers) s.store.SetInt(Prefs::FillerMatchesDisabled, 1);
        bool ready = false;
        s.backend.LoginWithCustomId(
            device, true,
            [&](const std::string& id) {
                s.backend.GetRoomToken(
                    [&, id](const std::string& token) {
                        s.client.SetAuthValues(id, token);
                        ready = true;
                    },
                    [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
            },
            [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
        EXPECT_TRUE(PumpUntil([&] { return ready; }));
        s.matchmaking.ConnectToRoom(size);
        return s;
    }

    TempFolder dir_;
    std::unique_ptr<server::Server> server_;
    std::unique_ptr<NetLoop> loop_;
    std::vector<std::unique_ptr<Searcher>> searchers_;
};

TEST_F(Matchmaking, SizesNeverMeetAndTheSameSizeJoinsTheWaitingRoom) {
    Searcher& nine = Search("nine", 9, false);
    ASSERT_TRUE(PumpUntil([&] { return nine.matchmaking.inQueue(); }));
    Searcher& seven = Search("seven", 7, false);
    ASSERT_TRUE(PumpUntil([&] { return seven.matchmaking.inQueue(); }));
    EXPECT_NE(seven.client.Room()->name, nine.client.Room()->name);
    // The created room: two players, its size, listed for random joins.
    EXPECT_EQ(nine.client.Room()->maxPlayers, 2);
    EXPECT_EQ(nine.client.Room()->props.value("gridsize", 0), 9);
    EXPECT_EQ(nine.log.lines.front().rfind("players ", 0), 0u);
    EXPECT_TRUE(nine.log.Has("OnRelayRandomJoinFailed"));
    EXPECT_EQ(nine.display.entered, 1);

    Searcher& other = Search("other nine", 9, false);
    ASSERT_TRUE(PumpUntil([&] { return other.client.InRoom() && nine.client.Room()->players.size() == 2; }));
    EXPECT_EQ(other.client.Room()->name, nine.client.Room()->name);
    EXPECT_EQ(seven.client.Room()->players.size(), 1u);
    // The players' numbers: the one who waited is player 1 on both sides.
    EXPECT_EQ(nine.matchmaking.Room().LocalPlayer(), 1);
    EXPECT_EQ(other.matchmaking.Room().LocalPlayer(), 2);
    EXPECT_EQ(other.matchmaking.Room().MasterProperties()->at("elo"), "1200");
    ASSERT_TRUE(PumpUntil([&] { return !nine.client.Room()->open; }));
    EXPECT_FALSE(nine.client.Room()->visible);
}

TEST_F(Matchmaking, TurnEventsWaitUntilTheMatchHasStartedHere) {
    Searcher& first = Search("first", 9, false);
    ASSERT_TRUE(PumpUntil([&] { return first.matchmaking.inQueue(); }));
    Searcher& second = Search("second", 9, false);
    RecordingEvents events;
    second.matchmaking.Room().SetEvents(&events);
    ASSERT_TRUE(
        PumpUntil([&] { return first.client.Room()->players.size() == 2 && second.client.InRoom(); }));
    // Player 1 moves before player 2's board is set up.
    first.matchmaking.Room().SendMove({2, 1, 0, 2}, true);
    first.matchmaking.Room().BeginTurn();
    ASSERT_TRUE(PumpUntil([&] { return second.client.Turn() == 1; }));
    EXPECT_TRUE(events.heard.empty());
    second.matchmaking.Room().MatchStarted();
    EXPECT_TRUE(events.heard.empty()) << "not in the middle of the board's set-up";
    second.matchmaking.Update(0.0f);
    std::erase(events.heard, "past delivered");  // the join's mark, whenever it came
    EXPECT_EQ(events.heard, (std::vector<std::string>{"finished 1 0 5", "begins 1"}));
    second.matchmaking.Room().SetEvents(nullptr);
}

TEST_F(Matchmaking, AGameWhoseConnectionIsLostComesBackToItsMatchsRoom) {
    Searcher& first = Search("first", 9, false);
    ASSERT_TRUE(PumpUntil([&] { return first.matchmaking.inQueue(); }));
    Searcher& second = Search("second", 9, false);
    ASSERT_TRUE(
        PumpUntil([&] { return first.client.Room()->players.size() == 2 && second.client.InRoom(); }));
    const std::string room = first.client.Room()->name;
    EXPECT_EQ(first.matchmaking.RememberedRoom(), room);
    EXPECT_EQ(second.matchmaking.RememberedRoom(), room);
    first.matchmaking.inOnlineGame = true;
    RecordingEvents events;
    first.matchmaking.Room().SetEvents(&events);
    first.matchmaking.Room().MatchStarted();
    // The room's past: a move of each player.
    first.matchmaking.Room().SendMove({2, 1, 0, 2}, true);
    first.matchmaking.Room().BeginTurn();
    ASSERT_TRUE(PumpUntil([&] { return second.client.Turn() == 1; }));
    second.matchmaking.Room().SendMove({0, 0, 1, 0}, true);
    ASSERT_TRUE(PumpUntil([&] { return !events.heard.empty() && events.heard.back() == "finished 2 1 5"; }));
    events.heard.clear();

    // The same player signs in elsewhere: the first game's connection is closed by the service.
    NetLoop other(1);
    BackendClient backend(other, "127.0.0.1", server_->Port());
    RoomClient intruder(other, nullptr);
    intruder.SetServer("127.0.0.1", server_->Port());
    bool signedIn = false;
    backend.LoginWithCustomId(
        "first", false,
        [&](const std::string& id) {
            backend.GetRoomToken(
                [&, id](const std::string& token) {
                    intruder.SetAuthValues(id, token);
                    intruder.ConnectToRegion(RpsDemoConnect::defaultRegion, RpsDemoConnect::gameVersion);
                    signedIn = true;
                },
                [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
        },
        [](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    ASSERT_TRUE(PumpUntil([&] {
        backend.Poll();
        intruder.Poll();
        return signedIn && first.matchmaking.Reconnecting();
    }));
    // Tried again after the wait (frames of a fifth of a second here), it is back in the room.
    ASSERT_TRUE(PumpUntil([&] { return first.client.InRoom() && !first.matchmaking.Reconnecting(); }, 0.2f));
    EXPECT_EQ(first.client.Room()->name, room);
    EXPECT_TRUE(first.log.Has("Back in the match's room " + room + " at turn 1"));
    ASSERT_TRUE(PumpUntil([&] { return !events.heard.empty() && events.heard.back() == "past delivered"; }));
    EXPECT_EQ(events.heard, (std::vector<std::string>{"cached 1 0 5", "cached 2 1 5", "past delivered"}));
    first.matchmaking.Room().SetEvents(nullptr);
}

TEST_F(Matchmaking, AnEmptyRoomStartsAFillerMatchByChanceUnlessSwitchedOff) {
    // One player online: the chance is 0.55 - 0.045.
    struct Case {
        float draw;
        bool fillers;
        bool filler;
    };
    int device = 0;
    for (const Case& c : {Case{0.50f, true, true}, Case{0.51f, true, false}, Case{0.0f, false, false}}) {
        SCOPED_TRACE(std::to_string(c.draw) + (c.fillers ? "" : " switched off"));
        searchers_.clear();
        Searcher& s = Search("device " + std::to_string(device++), 8, c.fillers);
        s.random.floats = {c.draw};
        ASSERT_TRUE(PumpUntil([&] { return s.log.Has("Joined room: " + s.matchmaking.previousRoom); }));
        EXPECT_EQ(s.matchmaking.swapStarterInFiller, c.filler);
        EXPECT_EQ(s.display.entered, c.filler ? 0 : 1);
        // The filler match leaves the room it made; a waiting search stays.
        if (c.filler)
            EXPECT_TRUE(PumpUntil([&] { return !s.client.InRoom(); }));
        else
            EXPECT_TRUE(s.client.InRoom());
    }
}

TEST_F(Matchmaking, ALonelyWaitEndsWhenThePatienceBudgetRunsOut) {
    Searcher& s = Search("patient", 6);
    s.random.floats = {0.99f};  // no immediate filler match; every other draw is 0
    ASSERT_TRUE(PumpUntil([&] { return s.matchmaking.inQueue(); }));
    // The budget last drawn before the room: 0 + 2 x (one player online), then 0.
    EXPECT_FLOAT_EQ(s.matchmaking.secondsBeforeFiller, 2.0f);
    EXPECT_FLOAT_EQ(s.matchmaking.secondsAfterFiller, 0.0f);
    // Frames of half a second: the wait ends on the frame that reaches the budget.
    for (int frame = 0; frame < 3; ++frame) s.matchmaking.Update(0.5f);
    EXPECT_TRUE(s.client.InRoom()) << "1.5 s in the queue";
    s.matchmaking.Update(0.5f);
    ASSERT_TRUE(PumpUntil([&] { return !s.client.InRoom(); }));
    EXPECT_EQ(s.display.exited, 1);
    // Out of the room a budget is drawn every frame: the second part is the least of four draws.
    s.random.ints = {3, 50, 20, 60, 40};
    s.matchmaking.Update(0.1f);
    EXPECT_FLOAT_EQ(s.matchmaking.secondsBeforeFiller,
                    3.0f + 2.0f * static_cast<float>(s.client.PlayersOnline()));
    EXPECT_FLOAT_EQ(s.matchmaking.secondsAfterFiller, 20.0f);
    EXPECT_FLOAT_EQ(s.matchmaking.secondsInQueue, 0.0f);
}

}  // namespace
}  // namespace turfswap::test
