// The start-up object: the frame pacing, the first-time set-up once, the
// pinned region, the debug tap codes and the back key.
#include "meta/InitGame.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "tests/meta/StartFixture.h"

namespace turfswap::test {
namespace {

class InitGameTest : public StartFixture {
protected:
    std::unique_ptr<InitGame> Make() {
        return std::make_unique<InitGame>(
            InitGameServices{*engine, store, wallet,
                             [this](int32_t amount, int32_t type, Vec2 from, float delay) {
                                 flyers.push_back({amount, type, from.x, from.y, delay});
                             }},
            std::array<std::string, 2>{"15432543", "1552325"});
    }
    void TapAll(InitGame& init, const std::string& digits) {
        for (char d : digits) init.AddToCheatSequence(std::string(1, d));
    }
    Wallet wallet{store};
    struct Flyer {
        int32_t amount, type;
        float x, y, delay;
    };
    std::vector<Flyer> flyers;
};

TEST_F(InitGameTest, AFirstStartSetsUpTheStoreOnceAndEveryStartPinsTheRegionAndPacing) {
    auto init = Make();
    EXPECT_EQ(engine->Settings().frameRate, InitGame::kFrameRate);
    EXPECT_TRUE(engine->Settings().vsync);
    EXPECT_EQ(store.GetInt(Prefs::firstTime), 1);
    EXPECT_EQ(store.GetInt(Prefs::coins), Prefs::kStartingCoins);
    EXPECT_EQ(store.GetString(Prefs::BestRegion), "us");
    // A later start keeps what the player has and writes the region again.
    store.SetInt(Prefs::coins, 12);
    store.SetString(Prefs::BestRegion, "eu");
    init.reset();
    init = Make();
    EXPECT_EQ(store.GetInt(Prefs::coins), 12);
    EXPECT_EQ(store.GetString(Prefs::BestRegion), "us");
}

TEST_F(InitGameTest, TheCoinCodePaysEachTimeItIsEntered) {
    auto init = Make();
    TapAll(*init, "15432543");
    EXPECT_EQ(store.GetInt(Prefs::coins), Prefs::kStartingCoins + 10000);
    EXPECT_EQ(init->cheatSequence, "");
    TapAll(*init, "15432543");
    EXPECT_EQ(store.GetInt(Prefs::coins), Prefs::kStartingCoins + 20000);
    ASSERT_EQ(flyers.size(), 20u);
    for (const Flyer& f : flyers) {
        EXPECT_EQ(f.amount, 1000);
        EXPECT_EQ(f.type, InitGame::kCoinFlyer);
        EXPECT_EQ(f.x, 0);
        EXPECT_EQ(f.y, 0);
        EXPECT_EQ(f.delay, 0);
    }
}

TEST_F(InitGameTest, TapsBeforeTheLeadingOneMakeNoDifferenceAndAnOverrunNeverMatches) {
    struct Case {
        std::string taps;
        int32_t paid;  // coin payouts of 10,000
    };
    const std::vector<Case> cases = {
        {"3315432543", 1},        // stray taps, then the code from its "1"
        {"154315432543", 1},      // half a code, then the whole one
        {"1543254", 0},           // one short
        {"15432542", 0},          // one wrong
        {"154325425432543", 0},   // past the code: the rest of it never matches
        {"1543254215432543", 1},  // until a "1" starts the entry afresh
        {"1543254315432543", 2},  // the sequence clears after a payment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        store.DeleteAll();
        auto init = Make();
        TapAll(*init, c.taps);
        EXPECT_EQ(store.GetInt(Prefs::coins), Prefs::kStartingCoins + c.paid * 10000);
        EXPECT_FALSE(engine->QuitRequested());
    }
}

TEST_F(InitGameTest, TheWipeCodeWipesTheStoreAndQuits) {
    auto init = Make();
    store.SetString(Prefs::OwnNickName, "Pippa");
    TapAll(*init, "44");  // a stray tap first
    TapAll(*init, "155232");
    EXPECT_FALSE(engine->QuitRequested());
    EXPECT_FALSE(store.ints.empty());
    init->AddToCheatSequence("5");
    EXPECT_TRUE(engine->QuitRequested());
    EXPECT_TRUE(store.ints.empty());
    EXPECT_TRUE(store.strings.empty());
}

TEST_F(InitGameTest, TheTapControlsOfTheMainSceneEnterDigits) {
    engine->LoadScene("match");
    auto init = Make();
    Step();
    for (char d : std::string("15432543")) Click(std::string("DebugTaps/Tap") + d);
    EXPECT_EQ(store.GetInt(Prefs::coins), Prefs::kStartingCoins + 10000);
}

TEST_F(InitGameTest, TheBackKeyEndsTheGame) {
    auto init = Make();
    Step();
    EXPECT_FALSE(engine->QuitRequested());
    Key("escape");
    EXPECT_TRUE(engine->QuitRequested());
}

}  // namespace
}  // namespace turfswap::test
