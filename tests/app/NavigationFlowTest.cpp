// The menus' windows opening one after another as the player gets on, on the
// real campaign scene, wheel and navigation bar, headless on the simulated
// clock: a fresh store leaves only the campaign usable; opening the campaign
// once level 4 is unlocked opens the wheel; the first spin opens home; the
// first routing to an online match after it opens the shop and the
// customizer and clears the online-play badge, and a later routing changes
// nothing.
#include "meta/Navigation.h"
#include "meta/WheelManager.h"
#include "meta/WheelOutlets.h"
#include "tests/app/CampaignFixture.h"

#include <algorithm>

namespace turfswap::test {
namespace {

struct RecordingWindows : MenuWindows {
    std::vector<int32_t> opened;
    void ActivateWindowByIndex(int32_t index) override { opened.push_back(index); }
    bool IsLoading() const override { return false; }
};

struct SameDay : DayClock {
    int32_t GetCurrentDay() override { return 7; }
    int32_t GetSecondsLeftInDay() override { return 3600; }
};

class NavigationFlow : public CampaignFixture {
protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        if (HasFatalFailure()) return;
        Open();
        bar = std::make_unique<Navigation>(*engine,
                                           NavigationServices{store, log, scene->BadgeController(), windows});
        flyers = std::make_unique<WiredCoinFlyers>(scene->Match().Coins());
        wheel = std::make_unique<WheelManager>(
            *engine, WheelServices{store, scene->Match().Coins(), random, day, adverts,
                                   scene->BadgeController(), *bar, *flyers, WheelData{}});
        menus = std::make_unique<SceneWiring>(SceneWiring::CurrentWith([this](SceneParts& parts) {
            parts.navigation = bar.get();
            parts.wheel = wheel.get();
        }));
    }
    void TearDown() override {
        menus.reset();
        wheel.reset();
        bar.reset();
        scene.reset();
    }
    // The campaign window opened from the menus: the map's view, then the bar's window.
    void OpenCampaign() {
        scene->Map().Open();
        bar->ChangeView(3);
    }
    std::vector<int32_t> Usable() {
        std::vector<int32_t> usable;
        for (int32_t i = 0; i < Navigation::kSlots; ++i)
            if (bar->Usable(i)) usable.push_back(i);
        return usable;
    }

    RecordingWindows windows;
    SameDay day;
    NoAdverts adverts;
    std::unique_ptr<Navigation> bar;
    std::unique_ptr<WiredCoinFlyers> flyers;
    std::unique_ptr<WheelManager> wheel;
    std::unique_ptr<SceneWiring> menus;
};

TEST_F(NavigationFlow, TheWindowsOpenInTheOrderThePlayerGetsOn) {
    OpenCampaign();
    EXPECT_EQ(Usable(), (std::vector<int32_t>{3})) << "a fresh store: only the campaign";
    // Opening the campaign again changes nothing while level 4 is locked.
    OpenCampaign();
    EXPECT_EQ(Usable(), (std::vector<int32_t>{3}));

    store.SetInt(Prefs::Key(Prefs::ChallengeUnlocked, Adventures::kScriptedWheelLevel), 1);
    OpenCampaign();
    EXPECT_EQ(Usable(), (std::vector<int32_t>{1, 3}))
        << "level 4 unlocked and the campaign opened: the wheel";
    EXPECT_EQ(Int(Prefs::Key(Prefs::Notification, 1, 0)), 1);

    wheel->Open();
    bar->ChangeView(1);
    wheel->Spin();
    EXPECT_EQ(Usable(), (std::vector<int32_t>{1, 2, 3})) << "the first spin: home, at once";
    EXPECT_EQ(Int(Prefs::Key(Prefs::Notification, 2, 6)), 1);

    scene->Match().Manager().RouteToConnectRoom(7);
    EXPECT_EQ(Usable(), (std::vector<int32_t>{0, 1, 2, 3, 4}))
        << "the first routing: the shop and the customizer";
    EXPECT_EQ(Int(Prefs::Key(Prefs::Notification, 2, 6)), 0) << "the online-play badge is cleared";
    EXPECT_EQ(Int(Prefs::Key(Prefs::Notification, 2)), 0) << "and its window's badge with it";
    EXPECT_EQ(Int(Prefs::ScriptedNotisWheel), 1);

    const size_t lines = log.lines.size();
    scene->Match().Manager().RouteToConnectRoom(7);
    EXPECT_EQ(std::count(log.lines.begin() + static_cast<std::ptrdiff_t>(lines), log.lines.end(),
                         "Online play routed: the shop and the customizer open"),
              0)
        << "a later routing has nothing to open";
}

TEST_F(NavigationFlow, ARoutingBeforeTheFirstSpinOpensNothing) {
    OpenCampaign();
    scene->Match().Manager().RouteToConnectRoom(8);
    EXPECT_EQ(Usable(), (std::vector<int32_t>{3}));
    EXPECT_EQ(Int(Prefs::Key(Prefs::UiAreasLocked, 0)), 1);
    EXPECT_EQ(Int(Prefs::Key(Prefs::UiAreasLocked, 4)), 1);
}

}  // namespace
}  // namespace turfswap::test
