// The campaign on screen, headless on the simulated clock: the map screen
// beside the match scene on a store in memory. A fresh store opens level 0
// and map 0; a won level unlocks the next and pays its first-win coins once,
// at the next opening; the panels' percentages round their own ways; a map
// sells for exactly its price; the level pop-up shows the head start and
// offers a saved game only when there is one, and Play discards it; a level
// started from the map hides it, and leaving the level brings it back. The
// guided level's badges: on its marker, popping in on its pop-up's play
// button, moving on to the next level with a win, kept for the next game, and
// gone once the guided levels are behind.
#include "meta/AdventureProgress.h"
#include "meta/Notification.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "tests/app/CampaignFixture.h"
#include "tests/support/EngineInput.h"

#include <gtest/gtest.h>

#include <string>

namespace turfswap::test {
namespace {

constexpr float kFrame = 1.0f / 60;

class CampaignScreen : public CampaignFixture {
protected:
    // The badge on a level's marker of the first map.
    Notification& MarkerBadge(int level) {
        SceneObject* o = Map().Maps()[0].markers[static_cast<size_t>(level)].object->Find("Badge");
        EXPECT_TRUE(o && o->Get<Notification>()) << level;
        return *o->Get<Notification>();
    }
    // The badge made on the pop-up's play button, none when there is none.
    Notification* PlayBadge() {
        for (const auto& child : Map().Popup().play->Owner().Children())
            if (!child->Destroyed())
                if (auto* badge = child->Get<Notification>()) return badge;
        return nullptr;
    }
    // Opens a level's pop-up with a click on its information box on the map.
    void ClickInfoBox(int level) {
        ClickAt(*engine,
                CentreOf(*engine, "Adventure/View/Content/Map0/City/Info" + std::to_string(level) + "/Text"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    Adventures& Map() { return scene->Map(); }
    TextLabel& Text(const std::string& path) {
        SceneObject* o = engine->Find(path);
        EXPECT_TRUE(o && o->Get<TextLabel>()) << path;
        return *o->Get<TextLabel>();
    }
    int32_t Coins() { return Int(Prefs::coins); }
};

TEST_F(CampaignScreen, AFreshStoreOpensTheFirstLevelAndMapAndFocusesMapZero) {
    Open();
    EXPECT_EQ(Int("chalunlo0"), 1);
    EXPECT_EQ(Int("mapunlock0"), 2);
    EXPECT_EQ(Int("chalunlo1"), 0);
    EXPECT_EQ(Map().currentPos, 0);
    EXPECT_TRUE(Map().IsOpen());
    const Adventures::Marker& first = Map().Maps()[0].markers[0];
    EXPECT_TRUE(first.glow->activeSelf) << "the next level to play glows";
    EXPECT_EQ(Map().activeLevel, first.object);
    EXPECT_EQ(Map().Maps()[0].markers[1].icon->image, Map().levelLockSprite.front());
    EXPECT_EQ(Text("Adventure/RewardInfo/SagaProgress/Info1").text, "Chapter 1");
    EXPECT_EQ(Text("Adventure/Top/Coins/Text").text, "6,750");
}

TEST_F(CampaignScreen, AWinUnlocksTheNextLevelAndPaysItsFirstWinCoinsOnceAtTheNextOpening) {
    Open();
    Frames(2);
    const int32_t before = Coins();
    Map().LevelStarted();  // the level is played with the map out of sight
    Map().Progress().RecordWin(0);
    EXPECT_EQ(Int("chalprogrs0"), 1);
    EXPECT_EQ(Int("chalunlo1"), 1);
    EXPECT_EQ(Map().Maps()[0].markers[0].icon->image, Map().levelBgCompleteSprite[0]) << "redrawn at once";
    Frames(2);
    EXPECT_EQ(Coins(), before) << "paid at the next opening, not while the map is away";
    Map().Open();
    Frames(2);
    const MapData& map = scene->Match().Campaign().Maps()[0];
    const int32_t paid = (map.unlockReward / Prefs::coinsInFlyer + 1) * Prefs::coinsInFlyer;
    EXPECT_EQ(Coins(), before + paid);
    EXPECT_EQ(Int("chalunlo0"), 2);
    Map().Open();
    Frames(2);
    EXPECT_EQ(Coins(), before + paid) << "once";
}

TEST_F(CampaignScreen, PanelsRoundTheirSharesTheirOwnWays) {
    // A third of the first map's wins: 34 on the city panel (upward), 33 on the chapter panel.
    Open();
    const CampaignData& campaign = scene->Match().Campaign();
    const std::vector<int32_t> levels = Map().Progress().GetDistrictsOfMap(0);
    int32_t needed = 0;
    for (int32_t level : levels) needed += campaign.Matches(level);
    ASSERT_EQ(needed % 3, 0) << "the first map's wins split in thirds";
    int32_t left = needed / 3;
    for (int32_t level : levels) {
        const int32_t wins = std::min(left, campaign.Matches(level));
        store.SetInt(Prefs::Key(Prefs::ChallengeProgresses, level), wins);
        left -= wins;
    }
    Map().SetCityInfos(0);
    Map().SetCityInfosV2(0);
    EXPECT_EQ(Text("Adventure/RewardInfo/Progress/Title").text, "City Status - 34%");
    EXPECT_EQ(Text("Adventure/RewardInfo/SagaProgress/Title").text, "33% Complete");
}

TEST_F(CampaignScreen, AMapSellsForExactlyItsPriceAndNotForACoinLess) {
    Open();
    const int32_t price = scene->Match().Campaign().Maps()[1].price;
    const int32_t firstLevel = scene->Match().Campaign().FirstLevelOfMap(1);
    Adventures::MapNodes& nodes = const_cast<Adventures::MapNodes&>(Map().Maps()[1]);
    store.SetInt(Prefs::coins, price - 1);
    Map().PopClick(1);
    EXPECT_EQ(Text("Adventure/Top/Title").text, "Locked");
    EXPECT_FALSE(nodes.buy->interactable) << "too few coins: the buy button is grey";
    nodes.buy->Click(*engine);
    Map().UnlockMap(1);
    EXPECT_EQ(Coins(), price - 1);
    EXPECT_EQ(Int("mapunlock1"), 0);

    store.SetInt(Prefs::coins, price);
    Map().PopClick(1);
    ASSERT_TRUE(nodes.buy->interactable);
    nodes.buy->Click(*engine);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Int(Prefs::Key(Prefs::ChallengeUnlocked, firstLevel)), 1);
    EXPECT_EQ(Int("mapunlock1"), 2) << "bought, and the unlocking shown at once on the open panel";
    EXPECT_FALSE(nodes.lockBg->activeSelf);
}

TEST_F(CampaignScreen, ThePopupShowsTheHeadStartAndOffersOnlyARealSavedGame) {
    Open();
    const CampaignData& campaign = scene->Match().Campaign();
    int32_t helped = -1;
    for (int32_t level = 0; level < campaign.LevelCount() && helped < 0; ++level)
        if (campaign.Level(level)->botAdvantage == 2) helped = level;
    ASSERT_GE(helped, 0);
    AdventurePopup& popup = Map().Popup();
    popup.SetPopupData(helped);
    EXPECT_TRUE(popup.advantage->activeSelf);
    EXPECT_EQ(popup.advantageText->text, "Gets 2 free moves!");
    EXPECT_EQ(popup.title->text, campaign.Level(helped)->name);
    EXPECT_EQ(popup.rules->text.find(';'), std::string::npos) << "rule lines are broken at ';'";
    popup.SetPopupData(0);
    EXPECT_FALSE(popup.advantage->activeSelf);

    for (const auto& [saved, usable] : {std::pair{"1234", false}, std::pair{"12345", true}}) {
        store.SetString("savedgames0", saved);
        popup.SetPopupData(0);
        popup.SetMapData(0);
        EXPECT_EQ(popup.resume->interactable, usable) << saved;
        EXPECT_EQ(engine->Find("Adventure/View/Content/Map0/City/Info0/InfoBg/SaveGame")->activeSelf, usable)
            << saved;
    }
    // Play discards the saved game and starts the level, which hides the map.
    popup.play->Click(*engine);
    EXPECT_EQ(store.GetString("savedgames0"), "");
    Frames(30);
    EXPECT_FALSE(Map().IsOpen());
    EXPECT_TRUE(scene->Match().Manager().gameStarted);
    EXPECT_EQ(scene->Match().Board().adventureIndex, 0);
}

TEST_F(CampaignScreen, ALevelStartedFromAMarkerComesBackToTheMapWhenLeft) {
    Open();
    Map().Maps()[0].markers[0].button->Click(*engine);
    Frames(30);
    ASSERT_FALSE(Map().IsOpen());
    ASSERT_TRUE(scene->Match().Manager().gameStarted);
    ASSERT_TRUE(engine->CallOperation("UIManager.Leave"));
    EXPECT_TRUE(Map().IsOpen());
    EXPECT_FALSE(scene->Match().Manager().gameStarted);
    EXPECT_GT(store.GetString("savedgames0").size(), 4u) << "the level left is kept to resume";
}

TEST_F(CampaignScreen, ACompletedMapPaysItsPrizesOnceAndMovesTheFocusOn) {
    Open();
    const CampaignData& campaign = scene->Match().Campaign();
    for (int32_t level : Map().Progress().GetDistrictsOfMap(0)) {
        store.SetInt(Prefs::Key(Prefs::ChallengeProgresses, level), campaign.Matches(level));
        store.SetInt(Prefs::Key(Prefs::ChallengeUnlocked, level), 2);
    }
    const MapData& map = campaign.Maps()[0];
    const int32_t before = Coins();
    Map().Open();
    Frames(2);
    EXPECT_EQ(Coins(), before + map.amount1 / Prefs::coinsInFlyer * Prefs::coinsInFlyer);
    EXPECT_EQ(Int("bigrewardsgot0"), 2);
    EXPECT_EQ(Int(Prefs::Key(Prefs::Owned, map.type2, map.subType2)), 1) << "the prize emote is owned";
    EXPECT_EQ(Map().currentPos, 0);
    Frames(70);  // a second later the next map comes into focus
    EXPECT_EQ(Map().currentPos, 1);
    EXPECT_EQ(Int(Prefs::LastMapFocus), 1);
    store.SetInt(Prefs::LastMapFocus, 0);
    Map().Open();
    Frames(2);
    EXPECT_EQ(Coins(), before + map.amount1 / Prefs::coinsInFlyer * Prefs::coinsInFlyer) << "once";
}

TEST_F(CampaignScreen, FocusMovesStopAtTheEndsAndAreKept) {
    Open();
    const int32_t maps = static_cast<int32_t>(scene->Match().Campaign().Maps().size());
    ASSERT_TRUE(engine->CallOperation("Adventures.PrevMap"));
    EXPECT_EQ(Map().currentPos, 0);
    for (int32_t i = 0; i < maps + 2; ++i) ASSERT_TRUE(engine->CallOperation("Adventures.NextMap"));
    EXPECT_EQ(Map().currentPos, maps - 1);
    EXPECT_EQ(Int(Prefs::LastMapFocus), maps - 1);
    EXPECT_EQ(Text("Adventure/RewardInfo/SagaProgress/Info1").text, "Chapter " + std::to_string(maps));
    Frames(120);  // the scroll settles on the focused map
    EXPECT_NEAR(Map().content->rect->position.y, -Map().targetPos, 1.0f);
    EXPECT_GT(Map().content->rect->position.y, 0) << "the content moved up to a lower map";
}

TEST_F(CampaignScreen, TheFifthLevelOpenSetsTheWheelsTickets) {
    store.SetInt(Prefs::Key(Prefs::ChallengeUnlocked, Adventures::kScriptedWheelLevel), 1);
    store.SetInt(Prefs::tickets, 9);
    Open();
    EXPECT_EQ(Int(Prefs::tickets), Adventures::kScriptedTickets) << "set, not added";
    EXPECT_EQ(Int(Prefs::Key(Prefs::UiAreasLocked, 1)), 0);
    store.SetInt(Prefs::ScriptedNotisWheel, 1);
    store.SetInt(Prefs::tickets, 9);
    Map().Open();
    EXPECT_EQ(Int(Prefs::tickets), 9);
}

TEST_F(CampaignScreen, TheListRowsOpenAndTheUnlockEffectPaysTheQuotient) {
    Open();
    AdventurePopup& popup = Map().Popup();
    ASSERT_TRUE(engine->CallOperation("Adventures.ShowList"));
    const size_t levels = static_cast<size_t>(scene->Match().Campaign().LevelCount());
    ASSERT_EQ(popup.challengeItems.size(), levels);
    Frames(1);
    EXPECT_FLOAT_EQ(popup.challengeItems[1].first->rect->position.y,
                    AdventurePopup::kListTop - AdventurePopup::itemHeight);
    popup.ToggleItem(0);
    Frames(60);
    EXPECT_FLOAT_EQ(popup.itemAnimations[0].first, 1.0f);
    EXPECT_FLOAT_EQ(
        popup.challengeItems[1].first->rect->position.y,
        AdventurePopup::kListTop - AdventurePopup::itemHeight - AdventurePopup::itemOpenExtraHeight);
    popup.ToggleItem(0);
    Frames(60);
    EXPECT_FLOAT_EQ(popup.itemAnimations[0].first, 0.0f);

    const int32_t before = Coins();
    store.SetInt(Prefs::LastWonAdventure, 0);
    popup.BuildUnlockEffect(0);
    const MapData& map = scene->Match().Campaign().Maps()[0];
    EXPECT_EQ(Coins(), before + map.unlockReward / Prefs::coinsInFlyer * Prefs::coinsInFlyer);
    EXPECT_EQ(Int("chalunlo0"), 2);
    EXPECT_EQ(Int(Prefs::LastWonAdventure), -1);
    ASSERT_NE(popup.unlockEffect, nullptr);
    Frames(60);  // faded out within a second
    EXPECT_EQ(popup.unlockEffect, nullptr);
}

}  // namespace
}  // namespace turfswap::test

namespace turfswap::test {
namespace {

TEST_F(CampaignScreen, TheGuidedLevelsBadgePopsInOnItsPlayButtonAndMovesOnWithTheWin) {
    Open();
    Frames(2);
    EXPECT_TRUE(MarkerBadge(0).isActive()) << "the first level is the guided one";
    EXPECT_TRUE(MarkerBadge(0).Owner().Children()[0]->ActiveInHierarchy());
    for (int level : {1, 2, 3}) EXPECT_FALSE(MarkerBadge(level).isActive()) << level;
    EXPECT_EQ(PlayBadge(), nullptr);

    ClickInfoBox(0);
    ASSERT_TRUE(Map().Popup().PopupOpen());
    Notification* badge = PlayBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isActive());
    EXPECT_FALSE(badge->isStatic);
    EXPECT_EQ(badge->placementPath, (NotificationPath{3, 0, 0}));
    EXPECT_EQ(badge->Owner().Get<Animator>()->Current(), "BadgeSpawn");
    EXPECT_NEAR(badge->Owner().rect->position.x, -38 + AdventurePopup::kBadgeShift, 0.01f) << "moved right";
    EXPECT_FALSE(MarkerBadge(0).isActive()) << "the level's own view: its map badge stays off";
    // It pops in past its size and settles.
    SceneObject& dot = *badge->Owner().Children()[0];
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        widest = std::max(widest, dot.scale.x);
    }
    EXPECT_GT(widest, 1.1f);
    EXPECT_NEAR(dot.scale.x, 1, 0.001f);

    // Closed: the play button's badge goes and the map's comes back.
    ClickAt(*engine, CentreOf(*engine, "Adventure/Popup/Box/Close"));
    EXPECT_FALSE(Map().Popup().PopupOpen());
    EXPECT_EQ(PlayBadge(), nullptr);
    EXPECT_TRUE(MarkerBadge(0).isActive());
    ClickInfoBox(0);
    ASSERT_NE(PlayBadge(), nullptr) << "made again at the next opening";
    ClickAt(*engine, CentreOf(*engine, "Adventure/Popup/Box/Close"));

    // The first win: at the next opening the second level is the guided one.
    Map().LevelStarted();
    Map().Progress().RecordWin(0);
    Map().Open();
    Frames(2);
    EXPECT_EQ(store.GetInt("notif300"), 0);
    EXPECT_EQ(store.GetInt("notif30"), 0);
    EXPECT_EQ(store.GetInt("notif310"), 1);
    EXPECT_FALSE(MarkerBadge(0).isActive());
    EXPECT_TRUE(MarkerBadge(1).isActive());
    ClickInfoBox(0);
    ASSERT_TRUE(Map().Popup().PopupOpen());
    EXPECT_EQ(PlayBadge(), nullptr) << "the level won has no badge left";
    ClickAt(*engine, CentreOf(*engine, "Adventure/Popup/Box/Close"));
    ClickInfoBox(1);
    ASSERT_NE(PlayBadge(), nullptr);
    EXPECT_EQ(PlayBadge()->placementPath, (NotificationPath{3, 1, 0}));
}

TEST_F(CampaignScreen, TheBadgesAreKeptForTheNextGameAndGoOnceTheGuidedLevelsAreBehind) {
    Open();
    Map().LevelStarted();
    Map().Progress().RecordWin(0);
    Map().Progress().RecordWin(1);
    Map().Open();
    scene.reset();
    // The next game, its map not yet open: the stored badges are read back.
    Open(false);
    EXPECT_EQ(scene->BadgeController().activeNotifications,
              (std::vector<NotificationPath>{{3}, {3, 2}, {3, 2, 0}}));
    EXPECT_EQ(scene->BadgeController().notifications().size(), 4u) << "the map's four level badges";
    Map().Open();
    EXPECT_TRUE(MarkerBadge(2).isActive());

    // Once the fifth level is open the guidance is behind: every level's badge goes.
    store.SetInt(Prefs::Key(Prefs::ChallengeUnlocked, 4), 1);
    Map().Open();
    EXPECT_EQ(store.GetInt("notif320"), 0);
    for (int level : {0, 1, 2, 3}) EXPECT_FALSE(MarkerBadge(level).isActive()) << level;
    // The wheel's badge has no window to show on yet: stored and counted.
    EXPECT_EQ(scene->BadgeController().activeNotifications, (std::vector<NotificationPath>{{1}, {1, 0}}));
}

TEST_F(CampaignScreen, ABadgeClosesWithItsAnimationAndOnlyOneMadeForTheMomentGoes) {
    Open();
    Frames(2);
    ClickInfoBox(0);
    Notification* made = PlayBadge();
    ASSERT_NE(made, nullptr);
    Frames(30);
    made->Close2();
    EXPECT_EQ(made->Owner().Get<Animator>()->Current(), "BadgeClose");
    Frames(30);
    EXPECT_EQ(PlayBadge(), nullptr) << "closed and gone";

    Notification& placed = MarkerBadge(0);
    ClickAt(*engine, CentreOf(*engine, "Adventure/Popup/Box/Close"));
    ASSERT_TRUE(placed.isActive());
    placed.Close2();
    Frames(30);
    EXPECT_FALSE(placed.isActive()) << "closed: off";
    EXPECT_FALSE(placed.Owner().Children()[0]->activeSelf);
    placed.Destroy();
    EXPECT_FALSE(placed.Gone()) << "a badge placed in the screen stays";
    scene->BadgeController().ViewChanged(Adventures::kWindow, -1, -1);
    EXPECT_TRUE(placed.isActive()) << "and comes back at the next update";
}

}  // namespace
}  // namespace turfswap::test
