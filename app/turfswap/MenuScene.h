// The menus next to the campaign: the "menu" screen loaded once with its
// windows (the shop, the reward wheel, home and the customizer), the campaign's map as the campaign window,
// and the menus' controller switching between them. The wallet, the badges and the characters are the
// campaign's match scene's; the day clock and the advertising service are plugged in (the computer's clock
// and the local stand-in video by default). A match on the campaign's match scene covers the menus; the
// online side brings them back at the home window when its match is left.
#pragma once

#include "app/turfswap/SceneWiring.h"
#include "meta/AdPopup.h"
#include "meta/Advertisements.h"
#include "meta/CoinsAnimated.h"
#include "meta/Customizer.h"
#include "meta/CustomizerScreen.h"
#include "meta/LocalAdverts.h"
#include "meta/MenuSwiper.h"
#include "meta/MetaOutlets.h"
#include "meta/Navigation.h"
#include "meta/NotificationBadges.h"
#include "meta/OnlineProgress.h"
#include "meta/ProgressOutlets.h"
#include "meta/ShopManager.h"
#include "meta/UIManagerMenus.h"
#include "meta/WheelManager.h"
#include "meta/WheelOutlets.h"

#include <string>
#include <vector>

namespace turfswap {

class AdventureProgress;
class CampaignScene;
class DebugLog;
class Engine;
class KeyValueStore;
class PlatformRandom;
struct GamePaths;

class MenuScene {
public:
    // Loads the menu screen beside the campaign's and reads the menus' tuning (a bad file is
    // reported and its defaults stand); throws DataError naming a missing object. Nothing is
    // shown until `Start` or `ActivateWindowByIndex`.
    MenuScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
              PlatformRandom& random, CampaignScene& campaign, DayClock* clock = nullptr,
              AdvertService* adverts = nullptr);
    // Lands the flyers still in the air while what they pay still exists.
    ~MenuScene();
    MenuScene(const MenuScene&) = delete;
    MenuScene& operator=(const MenuScene&) = delete;

    UIManagerMenus& Menus() { return menus_; }
    ShopManager& Shop() { return shop_; }
    WheelManager& Wheel() { return wheel_; }
    Navigation& Bar() { return navigation_; }
    CoinsAnimated& Flyers() { return flyers_; }
    OnlineProgress& Progress() { return progress_; }
    MenuSwiper& Swiper() { return swiper_; }
    Customizer& Dressing() { return customizer_; }
    CustomizerScreen& DressingScreen() { return customizerScreen_; }
    Advertisements& Adverts() { return adverts_; }
    AdPopup& AdvertPopup() { return adPopup_; }
    LocalAdverts& LocalVideo() { return localAdverts_; }
    // The menus' day clock when none was given: the online side's once plugged, the system's before.
    PluggedDayClock& Clock() { return clock_; }

    // The wheel's tuning (assets/wheel.json) and the shop's settings (assets/shop.json, its deals
    // bounded by the list the catalogues give); every problem is appended to problems and the
    // defaults stand for what has one.
    static WheelData ReadTuning(const GamePaths& paths, std::vector<std::string>& problems);
    static ShopSettings ReadSettings(const GamePaths& paths, std::vector<std::string>& problems);

    // Every window, campaign map and level opened, for tests and screenshots (--unlock-all).
    static void UnlockAll(KeyValueStore& store, AdventureProgress& progress);

private:
    UIManagerMenusServices MenusServices(Engine& engine, KeyValueStore& store, DebugLog& log);
    // The shop's deals on the home window, each opening the shop on itself.
    void ShowDeals(Engine& engine, bool on);

    CampaignScene& campaign_;
    CoinsAnimated flyers_;
    PluggedDayClock clock_;
    MenuSwiper swiper_;
    Navigation navigation_;
    OnlineProgress progress_;
    LocalAdverts localAdverts_;
    Advertisements adverts_;
    ShopManager shop_;
    WheelManager wheel_;
    AdPopup adPopup_;
    Customizer customizer_;
    CustomizerScreen customizerScreen_;
    UIManagerMenus menus_;
    std::vector<Registration> popups_;  // the menus' pop-ups kept by the swiper
    std::vector<Registration> dealClicks_;
    Registration pendingDeal_;
    SceneWiring wiring_;
};

}  // namespace turfswap
