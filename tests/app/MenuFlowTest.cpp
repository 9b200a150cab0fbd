// The menus headless on the simulated clock, beside the campaign on a store in
// memory: the start lands on the map while home is locked and on home once it
// is open; every window opens alone; the top bar reads the stored coins and
// tickets with thousands separators; the settings toggle back and forth in the
// store; the search display counts the time waited; the play button takes
// input only while a search can start; a campaign level hides the top bar
// until the map is back. Through the real screens: an item bought in the shop
// leaves it, costs its price once, and its badge leads from the navigation
// bar to the customizer's tray, where wearing it clears the badge; an online
// win's pending rewards are paid as the home window opens, once; a first win's
// coins on the map are stored at once and fly to the map's own counter, which
// counts them as they land, and leaving the map mid-flight lands them. The sound
// switch kept in the store holds in a new game (nothing heard), and the music
// is the menus' while they are open and the match's while one plays.
#include "meta/AdventureProgress.h"
#include "meta/AdventureTexts.h"
#include "meta/CampaignData.h"
#include "meta/Notification.h"
#include "meta/ShopList.h"
#include "platform/engine/Button.h"
#include "platform/engine/SoundSource.h"
#include "platform/engine/TextLabel.h"
#include "platform/store/SessionStore.h"
#include "profile/Prefs.h"
#include "tests/app/MenusGame.h"
#include "tests/support/EngineInput.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace turfswap::test {
namespace {

const std::filesystem::path kAssets = TURFSWAP_TEST_ASSETS_DIR;

struct ScriptedSearch final : OnlinePlaySearch {
    bool signedIn = false;
    bool ready = false;
    int32_t players = 0;
    std::vector<int32_t> searches;
    bool SignedIn() const override { return signedIn; }
    bool ReadyForSearch() const override { return ready; }
    void StartSearch(int32_t size) override { searches.push_back(size); }
    void CancelSearch() override {}
    int32_t PlayersOnline() const override { return players; }
};

class MenuFlow : public ::testing::Test, protected MenusGame {
protected:
    void SetUp() override { Open(true); }
    void TearDown() override { Close(); }
    // A game on the store: the engine with its sounds, the campaign and, when asked, the menus.
    void Open(bool withMenus) {
        MenusGame::Open(kAssets, 180, 320, MatchSceneOptions{.autoplay = true}, withMenus,
                        TURFSWAP_TEST_SOUNDS_DIR);
    }
    UIManagerMenus& Menus() { return menus->Menus(); }
    bool Shown(const char* path) {
        SceneObject* o = engine->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->ActiveInHierarchy();
    }
    std::string Text(const char* path) { return engine->Find(path)->Get<TextLabel>()->text; }
};

TEST_F(MenuFlow, TheStartLandsOnTheMapWhileHomeIsLockedAndOnHomeOnceOpen) {
    Menus().Start();
    Frames(1);
    EXPECT_TRUE(campaign->Map().IsOpen());
    EXPECT_FALSE(Shown("Home"));
    EXPECT_EQ(Menus().currentWindow, UIManagerMenus::kCampaign);

    store.SetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kHome), 0);
    Menus().Start();
    Frames(1);
    EXPECT_TRUE(Shown("Home"));
    EXPECT_TRUE(Shown("TopBar"));
    EXPECT_FALSE(campaign->Map().IsOpen());
    EXPECT_EQ(Text("Home/Card/Name"), "Juniper");
}

TEST_F(MenuFlow, EveryWindowOpensAlone) {
    struct Case {
        int32_t index;
        const char* root;  // none: the campaign's map
        bool topBar;
    };
    const Case cases[] = {{0, "Shop", false},
                          {1, "Wheel", false},
                          {2, "Home", true},
                          {4, "Customizer", true},
                          {3, nullptr, false}};
    for (const Case& c : cases) {
        Menus().ActivateWindowByIndex(c.index);
        Frames(2);
        EXPECT_EQ(Menus().currentWindow, c.index);
        for (const char* root : {"Shop", "Wheel", "Home", "Customizer"})
            EXPECT_EQ(Shown(root), c.root && std::string(root) == c.root) << c.index << " " << root;
        EXPECT_EQ(campaign->Map().IsOpen(), c.root == nullptr) << c.index;
        EXPECT_EQ(Shown("TopBar"), c.topBar) << c.index;
    }
    Menus().ActivateWindowByIndex(7);  // no such window: nothing changes
    EXPECT_EQ(Menus().currentWindow, 3);
    EXPECT_TRUE(campaign->Map().IsOpen());
}

TEST_F(MenuFlow, TheTopBarReadsTheStoredCoinsAndTickets) {
    Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    store.SetInt(Prefs::coins, 12320);
    store.SetInt(Prefs::tickets, 1005);
    Frames(1);
    EXPECT_EQ(Text("TopBar/Coins/Count"), "12,320");
    EXPECT_EQ(Text("TopBar/Tickets/Count"), "1,005");
}

TEST_F(MenuFlow, SettingsToggleInTheStoreAndBackWithTheirMarks) {
    struct Case {
        std::string_view key;
        const char* button;
        const char* mark;
    };
    const Case cases[] = {{Prefs::AudioMuted, "Profile/Box/Sound", "Profile/Box/Sound/Check"},
                          {Prefs::FastModeOn, "Profile/Box/Fast", "Profile/Box/Fast/Check"},
                          {Prefs::FillerMatchesDisabled, "Profile/Box/Filler", "Profile/Box/Filler/Check"}};
    Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    Menus().ActivateProfileCanvas(true);
    Frames(1);
    for (const Case& c : cases) {
        const int32_t before = store.GetInt(c.key);
        const bool markBefore = Shown(c.mark);
        ClickAt(*engine, CentreOf(*engine, c.button));
        Frames(1);
        EXPECT_EQ(store.GetInt(c.key), before == 1 ? 0 : 1) << c.key;
        EXPECT_NE(Shown(c.mark), markBefore) << c.key;
        ClickAt(*engine, CentreOf(*engine, c.button));
        Frames(1);
        EXPECT_EQ(store.GetInt(c.key), before) << c.key;
        EXPECT_EQ(Shown(c.mark), markBefore) << c.key;
    }
    // The sound follows its setting.
    Menus().ToggleSound();
    EXPECT_EQ(engine->Audio().ListenerVolume(), 0.0f);
    Menus().ToggleSound();
    EXPECT_EQ(engine->Audio().ListenerVolume(), SoundControl::kOnVolume);
}

TEST_F(MenuFlow, ThePlayButtonWaitsForTheConnectionAndTheSearchCountsItsTime) {
    ScriptedSearch search;
    Menus().SetSearch(&search);
    Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    Frames(1);
    Button& play = *engine->Find("Home/Play")->Get<Button>();
    EXPECT_FALSE(play.interactable);
    ClickAt(*engine, CentreOf(*engine, "Home/Play"));
    Frames(1);
    EXPECT_TRUE(search.searches.empty());

    search.signedIn = search.ready = true;
    search.players = 1234;
    Frames(1);
    EXPECT_TRUE(play.interactable);
    EXPECT_EQ(Text("Home/PlayersOnline"), "1234 players online");
    ClickAt(*engine, CentreOf(*engine, "Home/Play"));
    Frames(1);
    ASSERT_EQ(search.searches.size(), 1u);

    Menus().EnteredQueue();
    EXPECT_EQ(Text("Home/Search/Full/Big"), "finding match...");
    EXPECT_TRUE(Shown("Home/Search"));
    Frames(60 * 75 + 30);  // 75.5 seconds
    EXPECT_EQ(Text("Home/Search/Full/Small"), "Searching for an opponent\n1m 15s");
    EXPECT_EQ(Text("Home/Search/Compact/Small"), "Searching for an opponent 1m 15s");
    ClickAt(*engine, CentreOf(*engine, "Home/Search/Cancel"));
    Frames(1);
    EXPECT_FALSE(Shown("Home/Search"));
    EXPECT_FALSE(Menus().inQueue);
    Menus().SetSearch(nullptr);
}

TEST_F(MenuFlow, ACampaignLevelCoversTheMenusUntilTheMapIsBack) {
    Menus().ActivateWindowByIndex(UIManagerMenus::kCampaign);
    Frames(1);
    EXPECT_FALSE(Menus().Covered());
    campaign->Map().LevelStarted();  // a level starts: the map gives way to the match
    Frames(1);
    EXPECT_TRUE(Menus().Covered());
    campaign->Map().Open();
    Frames(1);
    EXPECT_FALSE(Menus().Covered());
    // From home, a match found online covers the menus and its end brings home back.
    store.SetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kHome), 0);
    Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    Menus().MatchStarting();
    Frames(1);
    EXPECT_TRUE(Menus().Covered());
    EXPECT_FALSE(Shown("Home"));
    EXPECT_FALSE(Shown("TopBar"));
    Menus().MatchLeft();
    Frames(1);
    EXPECT_FALSE(Menus().Covered());
    EXPECT_TRUE(Shown("Home"));
    EXPECT_TRUE(Shown("TopBar"));
}

// The badge on a navigation slot's icon, switched on or not.
bool SlotBadge(Engine& engine, int slot) {
    SceneObject* icon = engine.Find("Navigation/Bar/Slot" + std::to_string(slot) + "/Icon/Badge");
    EXPECT_NE(icon, nullptr) << slot;
    return icon && icon->Get<Notification>()->isActive();
}

TEST_F(MenuFlow, ABoughtItemLeavesTheShopAndItsBadgeLeadsFromTheBarToTheTray) {
    MenuScene::UnlockAll(store, campaign->Match().Progress());
    menus->Bar().RefreshLocks();
    store.SetInt(Prefs::coins, 300);  // exactly the deal's price
    Menus().ActivateWindowByIndex(UIManagerMenus::kShop);
    Frames(2);
    ClickAt(*engine, CentreOf(*engine, "Shop/List/Content/Holder0/Item7/Bg"));
    Frames(1);
    ASSERT_TRUE(menus->Shop().popup->activeSelf);
    const std::string name = menus->Shop().popupName->text;
    ClickAt(*engine, CentreOf(*engine, "Shop/Popup/Box/Buy"));
    Frames(1);
    EXPECT_EQ(store.GetInt(Prefs::coins), 0);
    int32_t head = -1;
    for (int32_t item = 0; item < 8; ++item)
        if (store.GetInt(Prefs::Key(Prefs::Owned, Prefs::typeHead, item)) == 1) head = item;
    ASSERT_GE(head, 0) << name << " is owned";
    ASSERT_TRUE(menus->Shop().newItemPopup->activeSelf);
    ClickAt(*engine, CentreOf(*engine, "NewItem/Box/Ok"));
    Frames(1);
    // Gone from the shop at the next opening, the deal with it.
    Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    Menus().ActivateWindowByIndex(UIManagerMenus::kShop);
    Frames(1);
    for (const auto& holder : engine->Find("Shop/List/Content")->Children())
        for (const auto& card : holder->Children())
            if (SceneObject* label = card->Find("Bg/NameText")) {
                EXPECT_NE(label->Get<TextLabel>()->text, name);
            }

    // The bar's customizer slot carries the badge while another window is shown.
    Frames(2);
    EXPECT_TRUE(SlotBadge(*engine, UIManagerMenus::kCustomizer));
    ClickAt(*engine, CentreOf(*engine, "Navigation/Bar/Slot4"));
    Frames(30);
    ASSERT_EQ(Menus().currentWindow, UIManagerMenus::kCustomizer);
    const std::string slot =
        "Customizer/Tray/Content/Slot" + std::to_string(Prefs::typeHead) + "_" + std::to_string(head);
    ASSERT_NE(engine->Find(slot), nullptr) << "the bought item is in the tray";
    ClickAt(*engine, CentreOf(*engine, slot + "/Bg"));
    Frames(2);
    EXPECT_EQ(store.GetInt(Prefs::CurrentHead), head);
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Notification, 4, Prefs::typeHead, head)), 0);
    Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    Frames(2);
    EXPECT_FALSE(SlotBadge(*engine, UIManagerMenus::kCustomizer));
}

TEST_F(MenuFlow, HomeShowsTheShopsDealsAndATappedOneOpensTheShopOnIt) {
    store.SetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kHome), 0);
    Menus().Start();
    Frames(1);
    ASSERT_TRUE(Shown("HomeDeals/Row"));
    ASSERT_EQ(menus->Shop().menuItems.size(), 3u);  // the three deals of a new player
    ClickAt(*engine, CentreOf(*engine, "HomeDeals/Row/Item7/Bg"));
    Frames(2);
    EXPECT_EQ(Menus().currentWindow, UIManagerMenus::kShop);
    EXPECT_FALSE(Shown("HomeDeals/Row"));
    ASSERT_TRUE(Shown("Shop/Popup"));
    EXPECT_EQ(menus->Shop().popupName->text, "Party Cone");
}

TEST_F(MenuFlow, TheMapOpeningTheWheelOpensItsSlotOnTheBarAtOnce) {
    store.SetInt(Prefs::Key(Prefs::ChallengeUnlocked, 4), 1);  // past the guided levels
    Menus().Start();
    Frames(1);
    EXPECT_TRUE(menus->Bar().Usable(UIManagerMenus::kWheel));
    EXPECT_FALSE(menus->Bar().Usable(UIManagerMenus::kHome));
    ClickAt(*engine, CentreOf(*engine, "Navigation/Bar/Slot1"));
    Frames(1);
    EXPECT_EQ(Menus().currentWindow, UIManagerMenus::kWheel);
}

TEST_F(MenuFlow, AFlyerSleepsItsWaitThenLandsWithAJumpAndOneInTheAirLandsWhenTheMenusGo) {
    Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    CoinsAnimated& flyers = menus->Flyers();
    int landed = 0;
    flyers.SpawnFlyer(1, {0, 0}, RewardFlyers::kTicket, 0.5f, [&landed] { ++landed; });
    EXPECT_EQ(flyers.InAir(RewardFlyers::kTicket), 1);
    Frames(20);  // a third of a second: still asleep, unseen
    EXPECT_EQ(landed, 0);
    SceneObject* flyer = nullptr;
    for (const auto& child : engine->Find("Flyers")->Children())
        if (child->activeSelf && !child->Destroyed()) flyer = child.get();
    ASSERT_NE(flyer, nullptr);
    EXPECT_EQ(flyer->scale.x, 0.0f);
    // The ticket counter jumps as the ticket lands, then eases back to rest.
    SceneObject* counter = engine->Find("TopBar/Tickets");
    const float rest = counter->scale.x;
    float highest = rest;
    for (int frame = 0; frame < 150; ++frame) {
        Frames(1);
        highest = std::max(highest, counter->scale.x);
    }
    EXPECT_GT(highest, rest * 1.2f);
    EXPECT_NEAR(counter->scale.x, rest, rest * 0.02f);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(flyers.InAir(RewardFlyers::kTicket), 0);
    EXPECT_EQ(flyers.Count(), 0u);

    // Tickets still flying when the game leaves the menus are paid all the same.
    flyers.Spawn(RewardFlyers::kTicket, 3, 0, {0, 0}, [&landed] { ++landed; });
    menus.reset();
    EXPECT_EQ(landed, 4);
}

// Flyer objects under the menus' flyer layer, the hidden template left out.
size_t FlyerObjects(Engine& engine) {
    size_t count = 0;
    for (const auto& child : engine.Find("Flyers")->Children())
        if (child->activeSelf && !child->Destroyed()) ++count;
    return count;
}

TEST_F(MenuFlow, AFirstWinsCoinsOnTheMapAreStoredAtOnceAndCountedOnTheMapsCounterAsTheyLand) {
    const MapData& map = campaign->Match().Campaign().Maps()[0];
    const int32_t paid = (map.unlockReward / Prefs::coinsInFlyer + 1) * Prefs::coinsInFlyer;
    const int32_t coins = store.GetInt(Prefs::coins);
    const auto shown = [this] { return Text("Adventure/Top/Coins/Text"); };
    const SceneObject& counter = *engine->Find("Adventure/Top/Coins");
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "the map left mid-flight" : "the map kept open");
        const int32_t before = store.GetInt(Prefs::coins);
        store.SetInt(Prefs::Key(Prefs::ChallengeUnlocked, 0), 1);  // won, its coins not paid yet
        campaign->Map().Progress().RecordWin(0);
        Menus().ActivateWindowByIndex(UIManagerMenus::kCampaign);
        Frames(2);
        EXPECT_EQ(store.GetInt(Prefs::coins), before + paid) << "stored before they fly";
        EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::ChallengeUnlocked, 0)), 2);
        EXPECT_EQ(menus->Flyers().CoinsInAir(), paid);
        EXPECT_EQ(FlyerObjects(*engine), static_cast<size_t>(paid / Prefs::coinsInFlyer));
        EXPECT_EQ(shown(), AdventureTexts::Amount(before)) << "the counter waits for them";
        if (leave) {
            store.SetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kHome), 0);
            Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
            Frames(1);
            EXPECT_EQ(menus->Flyers().CoinsInAir(), 0) << "they land as the map goes";
            EXPECT_EQ(FlyerObjects(*engine), 0u);
            EXPECT_EQ(Text("TopBar/Coins/Count"), ShopList::PriceText(before + paid));
            continue;
        }
        float biggest = 1;
        for (int frame = 0; frame < 120; ++frame) {
            Frames(1);
            biggest = std::max(biggest, counter.scale.x);
        }
        EXPECT_GT(biggest, 1.2f) << "the counter jumps as they land";
        EXPECT_EQ(menus->Flyers().CoinsInAir(), 0);
        EXPECT_EQ(FlyerObjects(*engine), 0u) << "every flyer landed and went";
        EXPECT_EQ(shown(), AdventureTexts::Amount(before + paid));
        store.SetInt(Prefs::Key(Prefs::ChallengeProgresses, 0), 0);  // for the second round
    }
    // A game closed with coins in the air keeps them.
    store.SetInt(Prefs::Key(Prefs::ChallengeProgresses, 0), 0);
    store.SetInt(Prefs::Key(Prefs::ChallengeUnlocked, 0), 1);
    campaign->Map().Progress().RecordWin(0);
    Menus().ActivateWindowByIndex(UIManagerMenus::kCampaign);
    Frames(2);
    ASSERT_GT(menus->Flyers().Count(), 0u);
    Close();
    EXPECT_EQ(store.GetInt(Prefs::coins), coins + 3 * paid);
}

TEST_F(MenuFlow, AnOnlineWinsRewardsArePaidOnceAsHomeOpens) {
    store.SetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kHome), 0);
    // What the end screen leaves after an online win.
    store.SetInt(Prefs::OnlineRewardsCoins, Prefs::coinsFromOnlineWin);
    store.SetInt(Prefs::OnlineRewardsProgresses, 3);
    store.SetInt(Prefs::OnlineRewardsTrophys, 2);
    const int32_t coins = store.GetInt(Prefs::coins);
    Menus().MatchLeft();
    Frames(2);
    EXPECT_TRUE(Shown("Home"));
    // The coins are stored at once; the top bar counts them as their flyers land.
    EXPECT_EQ(store.GetInt(Prefs::coins), coins + Prefs::coinsFromOnlineWin);
    EXPECT_EQ(menus->Flyers().CoinsInAir(), Prefs::coinsFromOnlineWin);
    EXPECT_EQ(Text("TopBar/Coins/Count"), ShopList::PriceText(coins));
    Frames(180);
    EXPECT_EQ(menus->Flyers().Count(), 0u) << "every flyer landed and went";
    EXPECT_EQ(Text("TopBar/Coins/Count"), ShopList::PriceText(coins + Prefs::coinsFromOnlineWin));
    EXPECT_EQ(store.GetInt(Prefs::progs), 3);
    EXPECT_EQ(Text("Home/Progress/Daily/Bar/Count"), "3/10");
    Menus().ActivateWindowByIndex(UIManagerMenus::kShop);
    Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    Frames(2);
    EXPECT_EQ(store.GetInt(Prefs::coins), coins + Prefs::coinsFromOnlineWin);
    EXPECT_EQ(store.GetInt(Prefs::progs), 3);
}

TEST_F(MenuFlow, TheMutedSwitchHoldsInANewGameOnTheSameStore) {
    if (!engine->Audio().IsOpen()) GTEST_SKIP() << "no sound device";
    store.SetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kHome), 0);
    Menus().Start();
    Frames(1);
    EXPECT_EQ(engine->Audio().ListenerVolume(), SoundControl::kOnVolume);
    Menus().ToggleSound();
    EXPECT_EQ(store.GetInt(Prefs::AudioMuted), 1);
    EXPECT_EQ(engine->Audio().ListenerVolume(), 0.0f);

    // A new game with its menus, then a bare match scene (no menus): both start silent.
    for (bool withMenus : {true, false}) {
        Close();
        Open(withMenus);
        if (menus) Menus().Start();
        Frames(1);
        EXPECT_EQ(engine->Audio().ListenerVolume(), 0.0f) << withMenus;
        const long before = engine->Audio().Played();
        campaign->Match().Sounds().PlayNamed("Win");
        SoundControl::Play(&SoundControl::FortuneTick);
        EXPECT_EQ(engine->Audio().Played(), before) << "nothing heard";
    }

    // Switched on again in the menus, the sounds are heard.
    Close();
    Open(true);
    Menus().ToggleSound();
    EXPECT_EQ(store.GetInt(Prefs::AudioMuted), 0);
    EXPECT_EQ(engine->Audio().ListenerVolume(), SoundControl::kOnVolume);
    const long before = engine->Audio().Played();
    campaign->Match().Sounds().PlayNamed("Win");
    EXPECT_EQ(engine->Audio().Played(), before + 1);
}

TEST_F(MenuFlow, TheMusicIsTheMenusWhileTheyAreOpenAndTheMatchsWhileOnePlays) {
    if (!engine->Audio().IsOpen()) GTEST_SKIP() << "no sound device";
    store.SetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kHome), 0);
    const std::string menuLoop = campaign->Match().Sounds().menuMusic->clip,
                      matchLoop = campaign->Match().Sounds().music->clip;
    ASSERT_NE(menuLoop, matchLoop);
    Menus().Start();
    Frames(1);
    EXPECT_EQ(engine->Audio().Music(), menuLoop);

    ASSERT_TRUE(campaign->Match().StartLevel(0));
    for (int i = 0; i < 120 && !campaign->Match().Manager().gameStarted; ++i) Frames(1);
    ASSERT_TRUE(campaign->Match().Manager().gameStarted);
    EXPECT_EQ(engine->Audio().Music(), matchLoop);

    // Leaving the level goes back to the map, a menu window.
    ASSERT_TRUE(engine->CallOperation("UIManager.Leave"));
    Frames(2);
    EXPECT_TRUE(campaign->Map().IsOpen());
    EXPECT_EQ(engine->Audio().Music(), menuLoop);
    Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    EXPECT_EQ(engine->Audio().Music(), menuLoop);
}

}  // namespace
}  // namespace turfswap::test
