// Playing online from the campaign map, in process on the simulated clock
// with the game's own data, against a real turfswap-server on 127.0.0.1: the
// "Play online" button waits, greyed, until the game has signed in (and says
// the game is offline with no server to play on); clicked, it searches for
// the board size chosen, the search display counts the wait and Cancel
// leaves the room; a game alone gets its filler match (the map gives way to
// the countdown), plays it by the computer, sees the result and the
// backend's new Elo, and the end screen brings the map back; a game that goes
// on searching while it plays a level meets a second game (a process that
// searches from its map the same way, `--online N`): the level is saved, and
// both play one match to its result. The device id a folder signs in with
// stays the folder's.
#include "tests/app/OnlineFlowFixture.h"

namespace turfswap::test {
namespace {

class OnlinePlayFlow : public OnlineFlowFixture {};

TEST_F(OnlinePlayFlow, TheButtonWaitsForTheSignInAndCancelLeavesTheSearch) {
    store.SetInt(Prefs::FillerMatchesDisabled, 1);
    Start();
    EXPECT_FALSE(Ready()) << "not signed in yet";
    EXPECT_TRUE(Panel().signingInState->activeSelf);
    EXPECT_FALSE(Panel().offlineState->activeSelf);
    ASSERT_TRUE(RunUntil([&] { return Ready(); })) << "never signed in";
    EXPECT_FALSE(Panel().signingInState->activeSelf);

    Click("Adventure/Online/Size8");
    EXPECT_EQ(Panel().gridSize, 8);
    EXPECT_TRUE(Panel().size8Mark->activeSelf);
    EXPECT_FALSE(Panel().size9Mark->activeSelf);
    Click("Adventure/Online/Play");
    ASSERT_TRUE(RunUntil([&] { return Panel().inQueue; })) << "no search display";
    EXPECT_TRUE(Panel().searchDisplay->ActiveInHierarchy());
    EXPECT_FALSE(Ready()) << "one search at a time";
    EXPECT_EQ(start_->Online()->Matchmaking().wantedGridSize, 8);
    Step(75);  // a second and a quarter of waiting
    EXPECT_EQ(Panel().bigInfoText->text, "finding match...");
    EXPECT_EQ(Panel().smallInfoText->text, "Searching for an opponent 1s");

    Click("Adventure/Online/Search/Cancel");
    EXPECT_FALSE(Panel().searchDisplay->activeSelf);
    ASSERT_TRUE(RunUntil([&] { return Ready(); })) << "the room was not left";
    EXPECT_FALSE(start_->Online()->Room().InRoom());
    EXPECT_TRUE(start_->Campaign()->Map().IsOpen());
}

TEST_F(OnlinePlayFlow, WithNoServerToPlayOnTheBarSaysOffline) {
    Start(false);
    Step(2);
    EXPECT_TRUE(Panel().offlineState->activeSelf);
    EXPECT_FALSE(Panel().signingInState->activeSelf);
    EXPECT_FALSE(Ready());
    Click("Adventure/Online/Play");
    EXPECT_FALSE(Panel().inQueue);
}

TEST_F(OnlinePlayFlow, AGameAloneGetsItsFillerMatchAndTheEndScreenBringsTheMapBack) {
    GameStart& start = Start();
    ASSERT_TRUE(RunUntil([&] { return Ready(); }));
    Click("Adventure/Online/Size7");
    Click("Adventure/Online/Play");
    ASSERT_TRUE(RunUntil([&] { return start.Online()->Countdown().locked(); })) << "no match found";
    Step();
    EXPECT_FALSE(start.Campaign()->Map().IsOpen()) << "the map gives way to the countdown";
    ASSERT_TRUE(RunUntil([&] { return Manager().gameStarted; }));
    EXPECT_TRUE(Manager().InFillerGame());
    EXPECT_EQ(start.Match()->Board().width, 7);
    ASSERT_TRUE(RunUntil([&] { return EndScreen() && start.Online()->Results().Pending() == 0; }))
        << "the match did not end";
    const int elo = DeclaredElo();
    ASSERT_NE(elo, 0) << "the backend's records";
    EXPECT_NE(elo, 1200);
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), elo) << "the backend's Elo replaces the estimate";

    Step(120);
    Click("End/Banner/PlayAgain");
    Step(2);
    EXPECT_TRUE(start.Campaign()->Map().IsOpen()) << "back to the map";
    EXPECT_FALSE(Manager().gameStarted);
    EXPECT_TRUE(RunUntil([&] { return Ready(); })) << "ready for the next search";
}

TEST_F(OnlinePlayFlow, AGameSearchingDuringALevelMeetsASecondGameAndBothPlayTheMatch) {
    store.SetInt(Prefs::FillerMatchesDisabled, 1);
    GameStart& start = Start();
    ASSERT_TRUE(RunUntil([&] { return Ready(); }));
    Click("Adventure/Online/Size9");
    Click("Adventure/Online/Play");
    ASSERT_TRUE(RunUntil([&] { return Panel().inQueue; }));
    // The search goes on while the first level is played (by nobody: it waits for the player).
    Manager().autoplay = false;
    Click("Adventure/View/Content/Map0/City/Info0");
    Click("Adventure/Popup/Box/Play");
    ASSERT_TRUE(RunUntil([&] { return Manager().gameStarted; }));
    EXPECT_FALSE(Manager().isOnline);
    EXPECT_TRUE(start.Online()->Matchmaking().inQueue());

    std::string error;
    const fs::path out = dir_.path() / "second.log";
    std::unique_ptr<StartedProcess> second = ProcessStarter::System().Start(
        {TURFSWAP_GAME,
         {"--headless", "--width", "180", "--height", "320", "--frames", "400000", "--autoplay", "--online",
          "9", "--no-filler", "--server", Address(), "--data-dir", (dir_.path() / "second").string()},
         {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", "software"}},
         out},
        error);
    ASSERT_TRUE(second) << error;
    ASSERT_TRUE(RunUntil([&] { return start.Online()->Countdown().locked(); })) << Read(out);
    EXPECT_TRUE(start.Online()->Countdown().savingText->activeSelf) << "the level is set aside";
    Manager().autoplay = true;
    ASSERT_TRUE(RunUntil([&] { return Manager().gameStarted && Manager().isOnline; })) << Read(out);
    EXPECT_TRUE(start.Match()->Saves().HasSavedGame(0)) << "the level is saved to resume";
    EXPECT_FALSE(Manager().InFillerGame()) << "a match against the other game";
    EXPECT_EQ(start.Match()->Board().width, 9);
    EXPECT_EQ(Manager().OwnPlayerType(), 1) << "the one who waited opens";
    ASSERT_TRUE(RunUntil([&] { return EndScreen() && start.Online()->Results().Pending() == 0; }))
        << Read(out);
    EXPECT_NE(DeclaredElo(), 0);
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), DeclaredElo());
    Step(120);
    Click("End/Banner/PlayAgain");
    Step(2);
    EXPECT_TRUE(start.Campaign()->Map().IsOpen()) << "back to the map, the level waiting there";

    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (second->Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string other = Read(out);
    EXPECT_NE(other.find("Online: the match is over; the run ends"), std::string::npos) << other;
    EXPECT_NE(other.find("declareResult: "), std::string::npos) << other;
}

TEST(DeviceId, AFolderKeepsItsIdAndTakesOverTheOneAnOlderRunStored) {
    TempFolder dir;
    MemoryStore store;
    store.SetString("onlinedevice", "0123abcd");
    EXPECT_EQ(OnlineScene::DeviceId(dir.path(), store), "0123abcd");
    store.SetString("onlinedevice", "");
    EXPECT_EQ(OnlineScene::DeviceId(dir.path(), store), "0123abcd") << "kept in the folder";
    TempFolder fresh;
    const std::string made = OnlineScene::DeviceId(fresh.path(), store);
    EXPECT_EQ(made.size(), 32u);
    EXPECT_EQ(OnlineScene::DeviceId(fresh.path(), store), made);
}

}  // namespace
}  // namespace turfswap::test
