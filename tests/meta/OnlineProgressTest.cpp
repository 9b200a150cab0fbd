// The home screen's online progression on the real menu screen, headless on
// the simulated clock: a new player's town and text, the end screen's
// pending rewards paid once as the home view opens (coins in whole flyers,
// points onto the daily bar, two trophies), a full bar paying its tickets
// once a day, a day whose bar is full dropping the points, the town-unlock
// panel with its sparkles, the frame's work only while the home window is
// shown, leaving the customizer, damaged stored values read as the defaults,
// and pictures of the progression and of the unlock panel (progress.png,
// town_unlock.png beside the test).
#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/Customizer.h"
#include "meta/EmoteStore.h"
#include "meta/MetaOutlets.h"
#include "meta/OnlineProgress.h"
#include "meta/ProgressOutlets.h"
#include "meta/WheelOutlets.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Slider.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "tests/meta/StartFixture.h"
#include "tests/support/FakeRandom.h"

#include <map>

namespace turfswap::test {
namespace {

struct Today : DayClock {
    int32_t day = 200;
    int32_t GetCurrentDay() override { return day; }
    int32_t GetSecondsLeftInDay() override { return 3600; }
};

struct ShownWindow : MenuNavigation {
    int32_t window = 2;
    void RefreshLocks() override {}
    void LockFor(float) override {}
    bool IsLoading() const override { return false; }
    int32_t ChosenWindow() const override { return window; }
};

// Coin flyers that pay as they are sent, counted.
struct CountedCoins : CoinFlyers {
    explicit CountedCoins(Wallet& wallet) : wallet_(wallet) {}
    void Spawn(int32_t count, int32_t coinsEach, Vec2) override {
        flyers += count;
        for (int32_t i = 0; i < count; ++i) wallet_.AddCoins(coinsEach);
    }
    int32_t flyers = 0;

private:
    Wallet& wallet_;
};

// The other flyers, landed at once and counted by kind.
struct CountedFlyers : RewardFlyers {
    void Spawn(int32_t kind, int32_t count, float, Vec2, std::function<void()> landed) override {
        sent[kind] += count;
        for (int32_t i = 0; i < count; ++i) landed();
    }
    int32_t InAir(int32_t) const override { return 0; }
    std::map<int32_t, int32_t> sent;
};

class OnlineProgressTest : public StartFixture {
protected:
    void SetUp() override {
        width = 270;
        height = 480;
        StartFixture::SetUp();
        Make();
    }
    void TearDown() override {
        progress.reset();
        StartFixture::TearDown();
    }
    void Make() {
        progress.reset();
        progress = std::make_unique<OnlineProgress>(
            *engine,
            OnlineProgressServices{store, log, wallet, random, clock, navigation, coins, flyers, TownData{}});
        engine->Find("Home")->activeSelf = true;
    }
    // The rewards of an online match as the end screen stores them.
    void Pending(int32_t coinsWon, int32_t points, int32_t trophies) {
        store.SetInt(Prefs::OnlineRewardsCoins, coinsWon);
        store.SetInt(Prefs::OnlineRewardsProgresses, points);
        store.SetInt(Prefs::OnlineRewardsTrophys, trophies);
    }
    // Long enough for the bars to settle.
    void Settle() { Step(90); }

    ScriptedRandom random;
    Today clock;
    ShownWindow navigation;
    Wallet wallet{store};
    CountedCoins coins{wallet};
    CountedFlyers flyers;
    std::unique_ptr<OnlineProgress> progress;
};

TEST_F(OnlineProgressTest, ANewPlayerSeesTheFirstTownAtSixHundredOfFourteenHundred) {
    progress->OnViewActivated();
    Settle();
    EXPECT_EQ(progress->townInfoText->text, "600/1400");
    EXPECT_EQ(progress->townNameText->text, TownData{}.townNames[0]);
    EXPECT_EQ(progress->town->image, TownData{}.townImages[0]);
    EXPECT_EQ(progress->townProgression->Value(), 0.0f);
    EXPECT_EQ(progress->progressText->text, "0/10");
    EXPECT_TRUE(progress->onlineProgParent->activeSelf);
    EXPECT_FALSE(progress->UnlockShown());
    ASSERT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/progress.png"));
}

TEST_F(OnlineProgressTest, PendingRewardsArePaidOnceWhenTheHomeViewOpens) {
    struct Case {
        const char* match;
        int32_t coins, points, trophies;
        int32_t paidCoins, coinFlyers, barPoints, trophyFlyers;
    };
    for (const Case& c : {Case{"win", 50, 3, 2, 50, 2, 3, 2}, Case{"loss", 10, 1, 0, 25, 1, 1, 0},
                          Case{"conceded", 0, 0, 0, 0, 0, 0, 0}}) {
        store.SetInt(Prefs::coins, 100);
        store.SetInt(Prefs::progs, 0);
        coins.flyers = 0;
        flyers.sent.clear();
        Pending(c.coins, c.points, c.trophies);
        progress->OnViewActivated();
        Settle();
        EXPECT_EQ(store.GetInt(Prefs::coins), 100 + c.paidCoins) << c.match;
        EXPECT_EQ(coins.flyers, c.coinFlyers) << c.match;
        EXPECT_EQ(store.GetInt(Prefs::progs), c.barPoints) << c.match;
        EXPECT_EQ(progress->progressText->text, std::to_string(c.barPoints) + "/10") << c.match;
        EXPECT_NEAR(progress->progressSlider->Value(), c.barPoints / 10.0f, 0.01f) << c.match;
        EXPECT_EQ(flyers.sent[RewardFlyers::kPoint], c.points) << c.match;
        EXPECT_EQ(flyers.sent[RewardFlyers::kTrophy], c.trophyFlyers) << c.match;
        // Opening the home view again pays nothing more.
        progress->OnViewActivated();
        Settle();
        EXPECT_EQ(store.GetInt(Prefs::coins), 100 + c.paidCoins) << c.match;
        EXPECT_EQ(store.GetInt(Prefs::progs), c.barPoints) << c.match;
        EXPECT_EQ(coins.flyers, c.coinFlyers) << c.match;
    }
}

TEST_F(OnlineProgressTest, AFullBarPaysFiveTicketsOnceAndDropsTheRestUntilTheNextDay) {
    store.SetInt(Prefs::tickets, 1);
    store.SetInt(Prefs::progs, 9);
    Pending(50, 3, 2);
    progress->OnViewActivated();
    Settle();
    EXPECT_EQ(store.GetInt(Prefs::tickets), 6);
    EXPECT_EQ(flyers.sent[RewardFlyers::kTicket], 5);
    EXPECT_EQ(store.GetInt(Prefs::progs), 0) << "the points beyond the tenth are lost";
    EXPECT_EQ(store.GetInt(Prefs::OnlineRewardCollectionDay), 200);
    EXPECT_FALSE(progress->onlineProgParent->activeSelf);
    // Another win the same day: coins, but no points and no tickets.
    Pending(50, 3, 2);
    progress->OnViewActivated();
    Settle();
    EXPECT_EQ(store.GetInt(Prefs::progs), 0);
    EXPECT_EQ(store.GetInt(Prefs::tickets), 6);
    EXPECT_EQ(store.GetInt(Prefs::OnlineRewardsProgresses), 0);
    EXPECT_FALSE(progress->onlineProgParent->activeSelf);
    // The next day the bar is back and fills again.
    clock.day = 201;
    progress->UpdateOnlineRewardStatus();
    EXPECT_TRUE(progress->onlineProgParent->activeSelf);
    Pending(10, 1, 0);
    progress->OnViewActivated();
    Settle();
    EXPECT_EQ(progress->progressText->text, "1/10");
}

TEST_F(OnlineProgressTest, ANewTownShowsTheUnlockPanelWithSparklesUntilItIsClosed) {
    store.SetInt(Prefs::OwnElo, 1200);
    store.SetInt(Prefs::BlockerScore, 1000);  // score 3600: town 3
    store.SetInt(Prefs::NewTownUnlock, 1);
    progress->OnViewActivated();
    EXPECT_EQ(store.GetInt(Prefs::NewTownUnlock), 0);
    ASSERT_TRUE(progress->UnlockShown());
    EXPECT_EQ(progress->unlockName->text, TownData{}.townNames[3]);
    EXPECT_EQ(progress->unlockImage->image, TownData{}.townImages[3]);
    EXPECT_EQ(progress->unlockInfo->text, "3000 - 3800");
    EXPECT_EQ(progress->townProgression->Value(), 0.0f);
    // A sparkle every 0.2 s of unscaled time, each gone after its short life.
    Step(30);
    EXPECT_GE(progress->Sparkles(), 2u);
    EXPECT_LE(progress->Sparkles(), 5u);
    ASSERT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/town_unlock.png"));
    // The bars wait behind the panel.
    EXPECT_EQ(progress->townProgression->Value(), 0.0f);
    Click("Home/TownUnlock/Close");
    EXPECT_FALSE(progress->UnlockShown());
    EXPECT_EQ(progress->Sparkles(), 0u);
    Settle();
    EXPECT_GT(progress->townProgression->Value(), 0.3f);
    // Shown once: the next opening shows no panel.
    progress->OnViewActivated();
    EXPECT_FALSE(progress->UnlockShown());
}

TEST_F(OnlineProgressTest, BeyondTheLastTownThePictureAndNameStayOnTheLast) {
    store.SetInt(Prefs::OwnElo, 4000);
    store.SetInt(Prefs::BlockerScore, 1000);
    progress->OnViewActivated();
    EXPECT_EQ(progress->town->image, TownData{}.townImages.back());
    EXPECT_EQ(progress->townNameText->text, TownData{}.townNames.back());
}

TEST_F(OnlineProgressTest, TheBarsMoveOnlyWhileTheHomeWindowIsShown) {
    store.SetInt(Prefs::progs, 9);
    navigation.window = 3;
    Pending(0, 1, 0);
    progress->OnViewActivated();
    Settle();
    EXPECT_EQ(store.GetInt(Prefs::progs), 10) << "stored at once";
    EXPECT_EQ(store.GetInt(Prefs::tickets), 0) << "paid only on the home window";
    EXPECT_EQ(progress->progressSlider->Value(), 0.0f);
    navigation.window = 2;
    Settle();
    EXPECT_EQ(store.GetInt(Prefs::tickets), 5);
}

TEST_F(OnlineProgressTest, DamagedStoredValuesAreReadAsTheDefaultsAndLogged) {
    struct Case {
        std::string_view key;
        int32_t value;
    };
    for (const Case& c : {Case{Prefs::progs, -3}, Case{Prefs::progs, 11},
                          Case{Prefs::OnlineRewardsCoins, -50}, Case{Prefs::OnlineRewardsCoins, 2000000000},
                          Case{Prefs::OnlineRewardsProgresses, -1}, Case{Prefs::BlockerScore, 5000}}) {
        store.ints.clear();
        store.SetInt(Prefs::coins, 300);
        store.SetInt(Prefs::tickets, 2);
        store.SetInt(c.key, c.value);
        log.errors.clear();
        coins.flyers = 0;
        progress->OnViewActivated();
        Settle();
        EXPECT_TRUE(log.HasError(std::string(c.key))) << c.key << " " << c.value;
        EXPECT_EQ(store.GetInt(Prefs::coins), 300) << c.key;
        EXPECT_EQ(store.GetInt(Prefs::tickets), 2) << c.key;
        EXPECT_EQ(coins.flyers, 0) << c.key;
        EXPECT_EQ(progress->townInfoText->text, "600/1400") << c.key;
    }
}

TEST_F(OnlineProgressTest, LeavingTheCustomizerLowersItsState) {
    struct NoBadges final : Badges {
        void AddBadge(BadgePath) override {}
        void RemoveBadge(BadgePath) override {}
        SceneObject* DynamicBadge(BadgePath, SceneObject&) override { return nullptr; }
        void ChangeView(BadgePath) override {}
    } badges;
    CatalogueData catalogue;
    ClothStore cloth{catalogue};
    EmoteStore emotes{catalogue, store};
    CharacterStore characters{catalogue, CharacterStoreServices{store, log, cloth, emotes}};
    NoPopups popups;
    Customizer customizer{CustomizerServices{store, log, characters, badges, random, popups}};
    ASSERT_EQ(Customizer::instance, &customizer);
    customizer.stateUp = true;
    progress->OnViewDisabled();
    EXPECT_FALSE(customizer.stateUp);
}

}  // namespace
}  // namespace turfswap::test
