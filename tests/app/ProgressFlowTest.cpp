// An online match's rewards on their way to the home screen, in process and
// headless on the game's own data: a filler match on the game's match scene
// shows the player's town's backgrounds and, won, its end screen stores the
// pending coins, bar points and trophies and the town progress; the home
// screen's progression on the menu screen then pays them as the home view
// opens (the coins into the wallet, three points onto the daily bar), not
// before the match is over, and a second opening pays nothing.
#include "app/turfswap/MatchScene.h"
#include "meta/MetaKinds.h"
#include "meta/MetaOutlets.h"
#include "meta/OnlineProgress.h"
#include "meta/ProgressOutlets.h"
#include "meta/WheelOutlets.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace turfswap::test {
namespace {

struct Today final : DayClock {
    int32_t GetCurrentDay() override { return 300; }
    int32_t GetSecondsLeftInDay() override { return 3600; }
};

struct HomeShown final : MenuNavigation {
    void RefreshLocks() override {}
    void LockFor(float) override {}
    bool IsLoading() const override { return false; }
    int32_t ChosenWindow() const override { return OnlineProgress::kHomeWindow; }
};

class ProgressFlow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        EngineSettings settings;
        settings.windowWidth = 180;
        settings.windowHeight = 320;
        engine = std::make_unique<Engine>(settings, TURFSWAP_ASSETS,
                                          EngineServices{.log = &log, .random = &random, .store = &store});
        kinds = AddMetaKinds(engine->Components());
        std::string error;
        ASSERT_TRUE(engine->Start(DisplayMode::Headless, &error)) << error;
        scene = std::make_unique<MatchScene>(*engine, GamePaths{TURFSWAP_ASSETS, TURFSWAP_SOUNDS}, store, log,
                                             random);
        coins.emplace(scene->Coins());
        progress = std::make_unique<OnlineProgress>(
            *engine, OnlineProgressServices{store, log, scene->Coins(), random, clock, navigation, *coins,
                                            flyers, scene->Towns().Towns()});
    }
    void TearDown() override {
        progress.reset();
        scene.reset();
        engine.reset();
        Grid::viewLayout = GridViewLayout{};
        Grid::width = Grid::heigth = Grid::kDefaultSize;
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->GetInput().BeginFrame();
            engine->Frame(1.0f / 60);
        }
    }

    RecordingLog log;
    SeededRandom random{7};
    MemoryStore store;
    Today clock;
    HomeShown navigation;
    LandedFlyers flyers;
    std::unique_ptr<Engine> engine;
    std::vector<Registration> kinds;
    std::unique_ptr<MatchScene> scene;
    std::optional<WiredCoinFlyers> coins;
    std::unique_ptr<OnlineProgress> progress;
};

TEST_F(ProgressFlow, AnOnlineWinsRewardsReachTheDailyBarOnceWhenTheHomeViewOpens) {
    store.SetInt(Prefs::coins, 1000);
    store.SetInt(Prefs::progs, 4);
    engine->Find("Home")->activeSelf = true;
    MoveManager& match = scene->Manager();
    scene->Board().SetUpBoard(7, 4242, 0);
    match.PreGameSetup(true);  // in no room: a filler match, presented as online
    match.StartTheGame();
    scene->Screen().GameStarted();
    ASSERT_TRUE(match.isOnline);
    const std::vector<std::string> town0 = scene->Towns().Towns().onlineBgs[0].backgrounds;
    EXPECT_EQ(scene->Screen().backgrounds[0]->image, town0[0]);
    EXPECT_EQ(scene->Screen().backgrounds[1]->image, town0[1]);
    EXPECT_TRUE(scene->Screen().backgrounds[1]->Owner().activeSelf);

    Step(1);
    match.gameOver = true;
    scene->Screen().LaunchWinCanvas(true);
    EXPECT_EQ(store.GetInt(Prefs::OnlineRewardsCoins), 50);
    EXPECT_EQ(store.GetInt(Prefs::OnlineRewardsProgresses), 3);
    EXPECT_EQ(store.GetInt(Prefs::OnlineRewardsTrophys), 2);
    EXPECT_EQ(store.GetInt(Prefs::BlockerScore), 18) << "the town progress of one match";
    Step(30);
    EXPECT_EQ(progress->progressText->text, "0/10") << "the home screen waits while a match is on";
    match.ResetGame();
    ASSERT_FALSE(match.gameStarted);

    progress->OnViewActivated();
    Step(60);
    EXPECT_EQ(store.GetInt(Prefs::coins), 1050);
    EXPECT_EQ(store.GetInt(Prefs::progs), 7);
    EXPECT_EQ(progress->progressText->text, "7/10");
    EXPECT_EQ(store.GetInt(Prefs::OnlineRewardsCoins), 0);
    progress->OnViewActivated();
    Step(60);
    EXPECT_EQ(store.GetInt(Prefs::coins), 1050);
    EXPECT_EQ(store.GetInt(Prefs::progs), 7);
}

}  // namespace
}  // namespace turfswap::test
