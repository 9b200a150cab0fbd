// What the customizer puts on is what the player's character wears in the
// next match: the customizer's window beside the match scene, headless on the
// simulated clock, a hat put on from the tray and a campaign level started.
#include "meta/Customizer.h"
#include "meta/CustomizerScreen.h"
#include "meta/Notifications.h"
#include "platform/engine/SpriteRenderer.h"
#include "tests/app/MenusGame.h"
#include "tests/support/EngineInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace turfswap::test {
namespace {

const std::filesystem::path kAssets = TURFSWAP_TEST_ASSETS_DIR;
constexpr int32_t kHat = 2;

TEST(CustomizerMatch, TheHatPutOnInTheCustomizerIsWornInTheNextMatch) {
    MenusGame game;
    KeyValueStore& store = game.store;
    store.SetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, 0), 1);
    store.SetInt(Prefs::CurrentCharacter, 0);
    store.SetInt(Prefs::Key(Prefs::Owned, Prefs::typeHead, kHat), 1);
    game.Open(kAssets, 270, 480, MatchSceneOptions{.autoplay = true}, false);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Engine& engine = *game.engine;
    MatchScene& match = game.campaign->Match();
    DebugLog& log = game.log;
    PlatformRandom& random = game.random;
    Notifications badges(NotificationsServices{store, log});
    NoPopups popups;
    Customizer customizer(
        CustomizerServices{store, log, match.Characters(), badges, random, popups, &engine});
    CustomizerScreen screen(engine, CustomizerScreenServices{customizer, match.Characters(), badges});
    screen.Open();
    StepFrames(engine, 2);
    ClickAt(engine, CentreOf(engine, "Customizer/Tray/Content/Slot1_" + std::to_string(kHat) + "/Bg"));
    ASSERT_EQ(store.GetInt(Prefs::CurrentHead), kHat);
    screen.Close();

    ASSERT_TRUE(match.StartLevel(0));
    StepFrames(engine, 30);
    ASSERT_TRUE(match.Manager().gameStarted);
    SceneObject* hat = engine.Find("BoardWorld/BottomEdge/LeftCharacter/Head/Hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(hat->activeSelf);
    EXPECT_EQ(hat->Get<SpriteRenderer>()->image, match.Characters().GetItemSprite(Prefs::typeHead, kHat));
}

}  // namespace
}  // namespace turfswap::test
