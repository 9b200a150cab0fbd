// Rewarded adverts headless on the real menu screen, on the simulated clock:
// the wheel's advert button opens the desktop stand-in video; closed early it
// pays nothing, watched to the end it pays three tickets once, however many
// frames and closes follow; a failed advert pays nothing; a search left for
// the advert starts again only once it has paid; the pop-up's "don't ask
// again" is kept in the store and sends the next opening straight to the
// video.
#include "app/turfswap/MenuScene.h"
#include "platform/engine/Button.h"
#include "platform/engine/TextLabel.h"
#include "tests/app/CampaignFixture.h"
#include "tests/support/EngineInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace turfswap::test {
namespace {

// A service that answers as it is told, once or (a faulty one) twice.
struct ScriptedService final : AdvertService {
    bool ready = true;
    bool showing = false;
    Done done;
    void Initialize(std::string_view) override {}
    bool Initialized() const override { return true; }
    bool Ready(std::string_view) const override { return ready; }
    bool Showing() const override { return showing; }
    void Show(std::string_view, Done d) override {
        showing = true;
        done = std::move(d);
    }
    void Answer(AdvertResult result, std::string_view placement = Prefs::rewardedType) {
        showing = false;
        if (done) done(placement, result);
    }
};

class AdvertFlow : public CampaignFixture {
protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        store.SetString(Prefs::OwnNickName, "Juniper");
        store.SetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kWheel), 0);
    }
    // The menus with the given service, the desktop stand-in when none.
    void Make(AdvertService* service = nullptr) {
        Open(false);
        menus = std::make_unique<MenuScene>(*engine, GamePaths{.assets = Assets(), .sounds = {}}, store, log,
                                            random, *scene, nullptr, service);
        menus->Adverts().SetSearch(AdvertSearch{
            .searching = [this] { return searching; },
            .disconnect =
                [this] {
                    searching = false;
                    ++left;
                    return true;
                },
            .resume = [this] { ++resumed; },
        });
        menus->Menus().ActivateWindowByIndex(UIManagerMenus::kWheel);
        StepFrames(*engine, 2);
    }
    void TearDown() override {
        menus.reset();
        scene.reset();
    }
    // The tickets the player has: stored, or flying to the counter (they land as paid).
    int32_t Tickets() { return store.GetInt(Prefs::tickets) + menus->Flyers().InAir(RewardFlyers::kTicket); }
    bool Shown(const char* path) {
        SceneObject* o = engine->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->ActiveInHierarchy();
    }
    void Click(const char* path) { ClickAt(*engine, CentreOf(*engine, path)); }
    // Seconds on the simulated clock, a frame at a time.
    void Watch(float seconds) { StepFrames(*engine, static_cast<int>(seconds * 60)); }
    LocalAdverts& Video() { return menus->LocalVideo(); }

    std::unique_ptr<MenuScene> menus;
    bool searching = false;
    int left = 0;
    int resumed = 0;
};

TEST_F(AdvertFlow, TheWheelsAdvertButtonOpensTheVideoAndClosedEarlyPaysNothing) {
    Make();
    EXPECT_EQ(Advertisements::instance, &menus->Adverts());
    EXPECT_FALSE(Shown("Advert"));
    EXPECT_TRUE(menus->Wheel().advertButton->interactable);
    Click("Wheel/Normal/Advert");
    ASSERT_TRUE(Shown("Advert"));
    EXPECT_TRUE(menus->Adverts().Showing());
    StepFrames(*engine, 1);
    EXPECT_FALSE(menus->Wheel().advertButton->interactable) << "one advert at a time";
    Watch(Video().seconds / 2);
    EXPECT_TRUE(Shown("Advert/Close/Skip"));
    Click("Advert/Close");
    EXPECT_FALSE(Shown("Advert"));
    Watch(Video().seconds);
    EXPECT_EQ(Tickets(), 0);
    EXPECT_EQ(menus->Adverts().TicketsPaid(), 0);
    EXPECT_TRUE(Shown("Wheel"));
}

TEST_F(AdvertFlow, WatchedToTheEndPaysThreeTicketsOnce) {
    Make();
    store.SetInt(Prefs::tickets, 2);
    Click("Wheel/Normal/Advert");
    // The wheel stays open behind the video, even when its window is closed meanwhile.
    menus->Wheel().Close();
    Watch(Video().seconds - 0.5f);
    EXPECT_EQ(Tickets(), 2);
    EXPECT_NE(engine->Find("Advert/Count")->Get<TextLabel>()->text, "");
    Watch(1);
    EXPECT_TRUE(Shown("Wheel"));
    EXPECT_TRUE(Shown("Advert/Screen/Rewarded"));
    EXPECT_TRUE(Shown("Advert/Close/Done"));
    EXPECT_EQ(Tickets(), 5);
    Watch(2);
    Click("Advert/Close");
    EXPECT_FALSE(Shown("Advert"));
    Video().Close();  // a second close
    Watch(1);
    EXPECT_EQ(Tickets(), 5);
    EXPECT_EQ(menus->Adverts().TicketsPaid(), Advertisements::kRewardTickets);
    EXPECT_TRUE(log.Has("Advertisements: watched to the end, 3 tickets"));
}

TEST_F(AdvertFlow, TheVideoRefusesASecondShowAndPlaysOn) {
    Make();
    Click("Wheel/Normal/Advert");
    std::optional<AdvertResult> second;
    Video().Show(Prefs::rewardedType, [&](std::string_view, AdvertResult r) { second = r; });
    EXPECT_EQ(second, AdvertResult::Failed);
    Watch(Video().seconds + 0.1f);
    EXPECT_EQ(Tickets(), 3) << "the advert on screen still pays";
}

TEST_F(AdvertFlow, AFailedAdvertPaysNothing) {
    ScriptedService service;
    Make(&service);
    menus->Adverts().ShowRewardedAd();
    service.Answer(AdvertResult::Failed);
    StepFrames(*engine, 2);
    EXPECT_EQ(Tickets(), 0);
    EXPECT_TRUE(log.Has("The ad did not finish due to an error."));
}

TEST_F(AdvertFlow, AServiceThatAnswersTwiceOrForAnotherPlacementPaysOnce) {
    ScriptedService service;
    Make(&service);
    menus->Adverts().ShowRewardedAd();
    service.Answer(AdvertResult::Finished, "interstitial");
    EXPECT_EQ(Tickets(), 0);
    menus->Adverts().ShowRewardedAd();
    service.Answer(AdvertResult::Finished);
    service.Answer(AdvertResult::Finished);
    EXPECT_EQ(Tickets(), 3);
    // Not ready: the wheel's button takes no input.
    service.ready = false;
    StepFrames(*engine, 1);
    menus->Wheel().Close();
    menus->Wheel().Open();
    EXPECT_FALSE(menus->Wheel().advertButton->interactable);
}

TEST_F(AdvertFlow, ASearchLeftForTheAdvertStartsAgainOnlyOnceItHasPaid) {
    struct Case {
        AdvertResult result;
        int tickets, resumed;
    };
    ScriptedService service;
    Make(&service);
    for (const Case& c : {Case{AdvertResult::Finished, 3, 1}, Case{AdvertResult::Skipped, 0, 0},
                          Case{AdvertResult::Failed, 0, 0}}) {
        StepFrames(*engine, 150);  // the last case's tickets land
        store.SetInt(Prefs::tickets, 0);
        searching = true;
        left = resumed = 0;
        menus->Adverts().ShowRewardedAd();
        EXPECT_EQ(left, 1);
        EXPECT_TRUE(menus->Adverts().queueAfter);
        service.Answer(c.result);
        EXPECT_EQ(Tickets(), c.tickets);
        EXPECT_EQ(resumed, c.resumed);
        EXPECT_FALSE(menus->Adverts().queueAfter);
    }
    // No advert ready: the search is not left.
    service.ready = false;
    searching = true;
    left = 0;
    menus->Adverts().ShowRewardedAd();
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(service.showing);
    EXPECT_FALSE(menus->Adverts().queueAfter);
    service.ready = true;
    // Not searching: nothing is left or resumed.
    searching = false;
    left = resumed = 0;
    menus->Adverts().ShowRewardedAd();
    service.Answer(AdvertResult::Finished);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(resumed, 0);
}

TEST_F(AdvertFlow, ThePopupsDontAskAgainIsKeptAndGoesStraightToTheVideo) {
    Make();
    Click("Wheel/Wallet/Tickets/More");
    ASSERT_TRUE(Shown("AdPopup"));
    EXPECT_FALSE(Shown("AdPopup/Box/ShowAgain/Image/Image"));
    Click("AdPopup/Box/ShowAgain");
    EXPECT_EQ(store.GetInt(Prefs::DisableAdPopup), 1);
    EXPECT_TRUE(Shown("AdPopup/Box/ShowAgain/Image/Image"));
    Click("AdPopup/Box/ShowAgain");
    EXPECT_EQ(store.GetInt(Prefs::DisableAdPopup), 0);
    EXPECT_FALSE(Shown("AdPopup/Box/ShowAgain/Image/Image"));
    Click("AdPopup/Box/ShowAgain");
    Click("AdPopup/Box/Watch");
    EXPECT_FALSE(Shown("AdPopup"));
    EXPECT_TRUE(Shown("Advert"));
    Click("Advert/Close");

    // A new session on the same store: the pop-up does not ask.
    menus.reset();
    scene.reset();
    Make();
    menus->AdvertPopup().Open();
    StepFrames(*engine, 1);
    EXPECT_FALSE(Shown("AdPopup"));
    EXPECT_TRUE(Shown("Advert"));
}

TEST_F(AdvertFlow, TheVideoOnScreen) {
    Make();
    Click("Wheel/Normal/Advert");
    Watch(Video().seconds * 0.4f);
    ASSERT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/advert.png"));
    Watch(Video().seconds);
    ASSERT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/advert_rewarded.png"));
    Click("Advert/Close");
    Click("Wheel/Wallet/Tickets/More");
    ASSERT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/advert_popup.png"));
}

}  // namespace
}  // namespace turfswap::test
