// The sign-in and the connection's readiness against a real server on
// 127.0.0.1: a fresh device becomes a new player under the stored nickname,
// the four readiness steps bring the overlay's progress to 1 and hide it, the
// own records fill the store, a changed "version" shows the update panel, and
// nothing goes out without a nickname or before the tutorial is done.
#include "meta/CloudCalls.h"
#include "meta/ConnectionHandler.h"
#include "meta/LeaderBoards.h"
#include "meta/RpsDemoConnect.h"
#include "platform/net/BackendClient.h"
#include "platform/net/RoomClient.h"
#include "profile/Prefs.h"
#include "server/RoomBoard.h"
#include "server/Server.h"
#include "tests/server/support/TestStorage.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"
#include "version/Version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace turfswap::test {
namespace {

// Stands in for the overlay on the screen and remembers what the connection asked of it.
struct OverlayRecord : ConnectionOverlay {
    bool shown = false;
    int showings = 0;
    bool update = false;
    void ActivateLoading(bool onoff) override {
        shown = onoff;
        // A bool adds 1 when true and 0 when false, so only the requests to show are counted, not
        // those to hide.
        showings += onoff;
    }
    void ShowUpdate() override { update = true; }
};

// One copy of the game's online side, as the start wires it.
struct OnlineGame {
    // The callbacks capture this object and look up the handler only when they run, so they can be
    // set while the handler is still null. They also tie the game to its address, so it must not
    // be moved or copied.
    OnlineGame(NetLoop& loop, std::uint16_t port, MemoryStore& store, std::string device)
        : backend(loop, "127.0.0.1", port), room(loop, nullptr), store(store), device(std::move(device)) {
        room.SetServer("127.0.0.1", port);
        room.SetListener(&connector);
        connector.SetSignIn({&cloud,
                             [this] {
                                 handler->RegionConnect();
                                 boards.PopulateBoards();
                             },
                             [this] { handler->ConnectionFailed(); }});
    }
    // Creating the handler is what begins the sign-in: the tests find the overlay shown right
    // after this call, before any frame. Whatever the store should hold at the start must be
    // written before it.
    void Start() {
        handler = std::make_unique<ConnectionHandler>(ConnectionServices{
            AuthServices{backend, room, store, log, device, kVersion}, overlay, cloud, connector});
    }
    // Answers from the backend and the room service are handled before the handler's tick, so the
    // tick sees what arrived in the same frame. Before Start() there is no handler to tick.
    void Frame() {
        backend.Poll();
        room.Poll();
        if (handler) handler->Tick(0.016f);
    }

    // Members are initialised in this order, and the later ones are handed the earlier: the cloud
    // calls, boards and connector all take the store, log and random source, and the connector
    // takes the boards too.
    BackendClient backend;
    RoomClient room;
    MemoryStore& store;
    std::string device;
    RecordingLog log;
    SeededRandom random;
    OverlayRecord overlay;
    CloudCalls cloud{CloudServices{backend, store, log, random}};
    std::unique_ptr<ConnectionHandler> handler;
    // The callback uses the handler without a null check, so the boards may only report ready
    // after Start().
    LeaderBoards boards{
        LeaderBoardServices{backend, store, log, random, [this] { handler->LeaderboardReady(); }}};
    RpsDemoConnect connector{RpsDemoConnectServices{room, store, log, random, boards}};
};

class SignIn : public ::testing::Test {
protected:
    // The two versions are set apart because they are checked at different points: the title
    // version decides on the update panel, and the app version on whether the room service lets
    // the game in. Set() returns something that tests false when the setting is accepted.
    void StartServer(const std::string& titleVersion = kVersion, const std::string& appVersion = kVersion) {
        auto settings = TestSettings(dir_);
        ASSERT_FALSE(settings.Set("title-version", titleVersion));
        ASSERT_FALSE(settings.Set("app-version", appVersion));
        // The tests declare filler results the moment they have them.
        ASSERT_FALSE(settings.Set("filler-move-ms", "0"));
        server_ = std::make_unique<server::Server>(settings);
        server_->Start();
    }
    void TearDown() override {
        // The games use the loop and are connected to the server, so they go first, then the loop,
        // and the server stops last. The server is missing if a setting was refused before it was
        // created.
        games_.clear();
        loop_.reset();
        if (server_) server_->Stop();
    }
    // StartServer() must have run, since the port is read from the running server. The list holds
    // pointers, so a returned reference stays valid when another game is added.
    OnlineGame& Game(MemoryStore& store, const std::string& device) {
        games_.push_back(std::make_unique<OnlineGame>(*loop_, server_->Port(), store, device));
        return *games_.back();
    }
    // Runs frames of all the games on the test's thread until the condition holds, or gives up
    // after five seconds. The condition is tested first, so one that already holds runs no frame.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            for (auto& g : games_) g->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Writes the two things a sign-in requires, a nickname and a finished tutorial.
    static void Ready(MemoryStore& store, const std::string& nickname) {
        store.SetString(Prefs::OwnNickName, nickname);
        store.SetInt(Prefs::TutorialDone, 1);
    }

    TempFolder dir_;
    std::unique_ptr<server::Server> server_;
    std::unique_ptr<NetLoop> loop_ = std::make_unique<NetLoop>(1);
    std::vector<std::unique_ptr<OnlineGame>> games_;
};

TEST_F(SignIn, AFreshDeviceBecomesANewPlayerAndEveryStepIsCounted) {
    StartServer();
    MemoryStore store;
    Ready(store, "Alba");
    OnlineGame& game = Game(store, "device-fresh");
    game.Start();
    ConnectionHandler& h = *game.handler;
    EXPECT_TRUE(game.overlay.shown);
    ASSERT_TRUE(PumpUntil([&] { return h.AllConnected(); })) << h.GetPercentage();
    EXPECT_FLOAT_EQ(h.GetPercentage(), 1.0f);
    EXPECT_FALSE(game.overlay.shown);
    // The overlay was shown once for the whole sign-in and did not come back between the steps.
    EXPECT_EQ(game.overlay.showings, 1);
    EXPECT_FALSE(game.overlay.update);
    EXPECT_FALSE(game.handler->Authenticator()._backendPlayerIdCache.empty());
    EXPECT_EQ(store.GetString(Prefs::backendId), game.handler->Authenticator()._backendPlayerIdCache);
    EXPECT_EQ(store.GetInt(Prefs::WelcomeGamePlayed), 1);
    // The own records and the display name reach the store.
    ASSERT_TRUE(PumpUntil([&] {
        // These arrive after the four steps are complete, so they need a wait of their own. HasKey
        // tells a stored record of 0 wins from one that has not been written.
        return store.GetInt(Prefs::NickNameSent) == 1 && store.GetInt(Prefs::TotalGames) == 0 &&
               store.HasKey(Prefs::TotalWins);
    }));
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1200);
    EXPECT_EQ(store.GetInt(Prefs::TotalWinPercentage), 0);
    // The player is on the board under the nickname, at the only row.
    ASSERT_EQ(game.boards.rows.size(), 1u);
    // The row counts from 0 and the stored board position from 1, so the same first place is 0
    // here and 1 below.
    EXPECT_EQ(game.boards.ownRow, 0);
    EXPECT_EQ(store.GetInt(Prefs::OwnBoardPosition), 1);
    EXPECT_TRUE(game.boards.otherPlayers.empty());
    // This only sends the request; the top three are filled in by a later frame.
    game.boards.GetTopLeaderboard();
    ASSERT_TRUE(PumpUntil([&] { return !game.boards.top3.empty(); }));
    EXPECT_EQ(game.boards.top3[0].displayName, "Alba");
    EXPECT_TRUE(game.log.Has("The player's display name is now: Alba"));
    // The day clock runs on the service's time.
    const double stamp = h.GetStamp();
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A minute of slack covers the time the test takes and a stamp that is not exact to the
    // second.
    EXPECT_NEAR(stamp, now, 60);
    // The expected day goes through float on purpose. At about 1.7 billion seconds a float moves
    // in steps of 128, so close to midnight a calculation in double could give a different day. A
    // stamp of 1,700,000,000 gives 19675.9 and so day 19675.
    EXPECT_EQ(h.GetCurrentDay(), static_cast<int>(std::floor(float(stamp) / 86400.f)));
}

TEST_F(SignIn, TheOwnRecordsReplaceTheLocalEstimate) {
    StartServer();
    MemoryStore store;
    Ready(store, "Bruno");
    // All three local values differ from what a new player has on the server (1200, 0 and 0), so
    // each replacement can be seen.
    store.SetInt(Prefs::OwnElo, 1333);  // the end screen's estimate
    store.SetInt(Prefs::TotalWins, 9);
    store.SetInt(Prefs::TotalGames, 10);
    OnlineGame& game = Game(store, "device-estimate");
    game.Start();
    // The wins falling from 9 to 0 are the sign that the records came. The other two are read
    // without another frame, so they must have been stored by then.
    ASSERT_TRUE(PumpUntil([&] { return store.GetInt(Prefs::TotalWins) == 0; }));
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1200);
    EXPECT_EQ(store.GetInt(Prefs::TotalGames), 0);
}

TEST_F(SignIn, AFillerWinDeclaredCountsOnceAndTheNextRecordsBringItHome) {
    StartServer();
    MemoryStore store;
    Ready(store, "Gus");
    OnlineGame& game = Game(store, "device-filler");
    game.Start();
    // The first records must be in before the match is declared, so that the win awaited below can
    // only come from the later ones.
    ASSERT_TRUE(PumpUntil([&] { return game.handler->AllConnected() && store.HasKey(Prefs::TotalWins); }));
    // A filler match in which both sides take the first swap the rules accept, up to the first
    // win of player 1 (seeds tried until one ends so), declared against a made-up opponent at 1200.
    FillerMatch match;
    // The moves are played on the server's own board class, and the board and the declared match
    // get the same seed and the same 9, so the server can follow them. A seed whose game ends in
    // any other way is dropped, and both are made anew for the next one.
    for (std::int64_t seed = 70000;; ++seed) {
        server::RoomBoard board({9, seed, false}, nullptr);
        match = FillerMatch{seed, 9, false, {}};
        // Stops at a win or when no swap is accepted any more; in the second case the winner is
        // still 0 and the next seed is tried.
        while (board.Winner() == 0 && !board.AcceptedSwaps().empty()) {
            const auto swap = board.AcceptedSwaps().front();
            board.Play(board.Turn(), swap);
            match.moves.push_back(std::array<int, 4>{swap[0], swap[1], swap[2], swap[3]});
        }
        if (board.Winner() == 1) break;
    }
    game.cloud.StartDeclare(std::nullopt, 1, "", match);
    // The records are asked for straight after the declaration, without waiting for its answer,
    // and still have to include the new win.
    game.cloud.GetStats();
    ASSERT_TRUE(PumpUntil([&] { return store.GetInt(Prefs::TotalWins) == 1; }))
        << store.GetInt(Prefs::OwnElo);
    // Between two players at 1200 the expected Elo score is one half, so a win brings half of the
    // largest step: the 16 points gained fit a step of 32. One win in one game makes the 100
    // percent below.
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1216);
    EXPECT_EQ(store.GetInt(Prefs::TotalGames), 1);
    EXPECT_EQ(store.GetInt(Prefs::TotalWinPercentage), 100);
    EXPECT_TRUE(game.log.errors.empty()) << game.log.errors.front();
}

TEST_F(SignIn, AnotherVersionOnTheBackendShowsTheUpdatePanelAndTheStartGoesOn) {
    // Only the title version differs. The app version still matches, so the room service accepts
    // the game and all four steps can complete.
    StartServer("99.0.0");
    MemoryStore store;
    Ready(store, "Cora");
    OnlineGame& game = Game(store, "device-old");
    game.Start();
    ASSERT_TRUE(PumpUntil([&] { return game.handler->AllConnected(); }));
    EXPECT_TRUE(game.overlay.update);
}

TEST_F(SignIn, NothingConnectsWithoutANicknameOrBeforeTheTutorialIsDone) {
    StartServer();
    MemoryStore noName, inTutorial;
    noName.SetInt(Prefs::TutorialDone, 1);
    inTutorial.SetString(Prefs::OwnNickName, "Dana");
    OnlineGame& a = Game(noName, "device-a");
    OnlineGame& b = Game(inTutorial, "device-b");
    a.Start();
    b.Start();
    // There is no event to wait for when nothing should happen, so the test allows time for an
    // answer and then gives each game one frame to take it in.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // anything sent has had its answer
    a.Frame();
    b.Frame();
    for (OnlineGame* g : {&a, &b}) {
        EXPECT_FALSE(g->backend.IsLoggedIn());
        EXPECT_FALSE(g->room.IsConnected());
        EXPECT_FALSE(g->overlay.shown);
        // One of four steps makes 1 / 4, which a float holds exactly, so a plain comparison works.
        EXPECT_EQ(g->handler->GetPercentage(), 0.25f);  // only the chat step
    }
    // Once both are there, regaining the focus signs in.
    Ready(noName, "Dana");
    // The handler made at the start is used again: regaining the focus makes it check the nickname
    // and the tutorial once more.
    a.handler->FocusChanged(true);
    EXPECT_TRUE(PumpUntil([&] { return a.handler->AllConnected(); }));
}

TEST_F(SignIn, SignedInWithoutANicknameHidesTheOverlayAndStaysOffTheRegion) {
    StartServer();
    MemoryStore store;
    Ready(store, "Eli");
    OnlineGame& game = Game(store, "device-noname");
    game.Start();
    store.SetString(Prefs::OwnNickName, "");  // the nickname went after the start
    // The login was already under way when the nickname went, so it still succeeds. The nickname
    // has to be checked again at that point, before the region and the boards are tried.
    ASSERT_TRUE(PumpUntil([&] { return game.handler->backendAuthenticated; }));
    EXPECT_FALSE(game.overlay.shown);
    EXPECT_FALSE(game.room.IsConnected());
    EXPECT_FALSE(game.handler->leaderBoardLoaded);
}

TEST_F(SignIn, ARefusedRegionConnectionIsLoggedAndTheOverlayGoes) {
    // The reverse of the update test: the title version matches, so the login passes, and it is
    // the room service that refuses the game.
    StartServer(kVersion, "0.0.1");
    MemoryStore store;
    Ready(store, "Hedy");
    OnlineGame& game = Game(store, "device-refused");
    game.Start();
    ASSERT_TRUE(PumpUntil([&] { return game.log.HasError("Room service"); }));
    EXPECT_TRUE(game.log.HasError("versionMismatch")) << game.log.errors.front();
    // The overlay gets a wait of its own, because it may still be shown in the frame that logs the
    // refusal.
    ASSERT_TRUE(PumpUntil([&] { return !game.overlay.shown; }));
    EXPECT_FALSE(game.handler->connectedToRegion);
    // The progress stays below 1 because the region step is never counted, so the overlay cannot
    // be waiting for a full bar to hide.
    EXPECT_LT(game.handler->GetPercentage(), 1.0f);
}

TEST_F(SignIn, AFailedLoginIsLoggedAndTheOverlayGoesSoTheGamePlaysOffline) {
    StartServer();
    MemoryStore store;
    Ready(store, "Finn");
    // The id's length makes the backend itself refuse the login, so the failure comes from a real
    // answer and not from a lost connection.
    OnlineGame& game = Game(store, std::string(200, 'x'));  // longer than a custom id may be
    game.Start();
    ASSERT_TRUE(PumpUntil([&] { return !game.log.errors.empty(); }));
    EXPECT_TRUE(game.log.HasError("InvalidParams"));
    EXPECT_EQ(game.overlay.showings, 1);
    // No frame is run after the error appears, so the overlay must be hidden by the end of the
    // frame that logged it.
    EXPECT_FALSE(game.overlay.shown);
    EXPECT_FALSE(game.handler->backendAuthenticated);
    EXPECT_FALSE(game.room.IsConnected());
}

}  // namespace
}  // namespace turfswap::test
