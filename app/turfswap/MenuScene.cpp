/*
 * Builds the menus on top of an existing campaign scene and ties each window to what opens and
 * closes it. The constructor makes the services in dependency order, borrowing the wallet, badges
 * and characters from the campaign, and passes its own parts to SceneWiring. MenusServices packs
 * the callbacks through which the menus' controller reaches the shop, wheel, map, customizer and
 * bar. Opening home also runs ShowDeals, whose cards lead back through that controller to the
 * shop. UnlockAll stands apart: it needs no scene and works on the stored state alone.
 */
#include "app/turfswap/MenuScene.h"

#include "app/paths/GamePaths.h"
#include "app/turfswap/CampaignScene.h"
#include "app/turfswap/MatchScene.h"
#include "meta/ShopList.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "profile/Prefs.h"
#include "rules/Services.h"

#include <cstdlib>
#include <string_view>

namespace turfswap {

namespace {
// Gives the reader an empty problem list, logs what it adds and returns the settings whatever was
// found. It is a template because the shop and the wheel return different types, and returning the
// value lets the call sit inside a member's services list.
template <class Read>
auto Logged(Engine& engine, const char* what, Read read) {
    std::vector<std::string> problems;
    auto settings = read(problems);
    for (const std::string& p : problems)
        engine.Log(std::string("MenuScene: ") + what + ": " + p + " (its defaults stand)");
    return settings;
}
}  // namespace

WheelData MenuScene::ReadTuning(const GamePaths& paths, std::vector<std::string>& problems) {
    return WheelData::ReadFile(paths.assets / "wheel.json", problems, paths.assets / "art");
}

// The catalogues are read here just to learn how long the shop's list is. Their problems go to a
// local list, so the caller's problems hold those of the shop file alone.
ShopSettings MenuScene::ReadSettings(const GamePaths& paths, std::vector<std::string>& problems) {
    // An unreadable catalogue is the catalogues' check to report; the deals are then not bounded.
    std::vector<std::string> unread;
    const CatalogueData catalogue = CatalogueData::ReadFolder(paths.assets / "catalogues", unread);
    // -1 means that the length is unknown. It stays so when the catalogues have even one problem,
    // because a list built from incomplete catalogues could give a wrong bound.
    int32_t listSize = -1;
    if (unread.empty())
        listSize = static_cast<int32_t>(ShopList::Build(catalogue.characters, catalogue.Wear(WearKind::Head),
                                                        catalogue.Wear(WearKind::Body), catalogue.emotes)
                                            .size());
    return ShopSettings::ReadFile(paths.assets / "shop.json", problems, paths.assets / "art", listSize);
}

// The order of the members in the header matters here. navigation_ is given menus_ long before
// menus_ is built, since the two refer to each other, so it must not use it during construction.
// shop_ has to come before menus_, because MenusServices reads the shop's settings straight away.
// Without a clock of the caller's, progress_ and wheel_ both get clock_, so they agree on the day.
// A clock or advert service passed in has to outlive this scene.
MenuScene::MenuScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
                     PlatformRandom& random, CampaignScene& campaign, DayClock* clock, AdvertService* adverts)
    : campaign_(campaign),
      flyers_(engine, campaign.Match().Coins(), random),
      swiper_(MenuSwiperServices{.notifications = campaign.BadgeController()}),
      navigation_(engine,
                  NavigationServices{
                      .store = store, .log = log, .badges = campaign.BadgeController(), .windows = menus_}),
      progress_(engine, OnlineProgressServices{.store = store,
                                               .log = log,
                                               .wallet = campaign.Match().Coins(),
                                               .random = random,
                                               .clock = clock ? *clock : clock_,
                                               .navigation = navigation_,
                                               .coins = flyers_,
                                               .flyers = flyers_,
                                               .towns = MatchScene::ReadTowns(paths, log)}),
      localAdverts_(engine),
      adverts_(engine, AdvertisementsServices{.service = adverts ? *adverts : localAdverts_,
                                              .wallet = campaign.Match().Coins(),
                                              .flyers = flyers_,
                                              .log = log}),
      shop_(engine,
            ShopServices{.store = store,
                         .log = log,
                         .wallet = campaign.Match().Coins(),
                         .badges = campaign.BadgeController(),
                         .characters = campaign.Match().Characters(),
                         .cloth = campaign.Match().Cloth(),
                         .emotes = campaign.Match().Emotes(),
                         .settings = Logged(engine, "shop",
                                            [&](auto& problems) { return ReadSettings(paths, problems); })}),
      wheel_(engine,
             WheelServices{.store = store,
                           .wallet = campaign.Match().Coins(),
                           .random = random,
                           .clock = clock ? *clock : clock_,
                           .adverts = adverts_,
                           .badges = campaign.BadgeController(),
                           .navigation = navigation_,
                           .flyers = flyers_,
                           .tuning = Logged(engine, "wheel",
                                            [&](auto& problems) { return ReadTuning(paths, problems); })}),
      adPopup_(engine, store, adverts_),
      customizer_(CustomizerServices{.store = store,
                                     .log = log,
                                     .characters = campaign.Match().Characters(),
                                     .badges = campaign.BadgeController(),
                                     .random = random,
                                     .popups = swiper_,
                                     .engine = &engine}),
      customizerScreen_(engine, CustomizerScreenServices{.customizer = customizer_,
                                                         .characters = campaign.Match().Characters(),
                                                         .badges = campaign.BadgeController()}),
      menus_(engine, MenusServices(engine, store, log)),
      wiring_(SceneWiring::CurrentWith([this](SceneParts& parts) {
          // These point at members of this scene. wiring_ is declared last, so it is the first to
          // go on destruction, before what it points at.
          parts.shop = &shop_;
          parts.wheel = &wheel_;
          parts.customizer = &customizer_;
          parts.menus = &menus_;
          parts.navigation = &navigation_;
          parts.progress = &progress_;
          parts.flyers = &flyers_;
          parts.adverts = &adverts_;
      })) {
    // The tickets of an advert fly from the wheel's advert button; the coins won on the map, to its counter.
    adverts_.button = &wheel_.advertButton->Owner();
    flyers_.screenCoins = campaign.Map().coinIcon;
    // The bar shows once the menus open.
    navigation_.Show(false);
    // The pop-ups are found through members that exist only by now, and one that is null is left
    // out. popups_ holds the registrations for as long as the scene lives.
    for (SceneObject* popup : {menus_.profileCanvas, shop_.popup, shop_.newItemPopup, adPopup_.popup})
        if (popup) popups_.push_back(swiper_.Register(*popup));
    // The menu screen's own badges answer to the campaign's badge controller.
    if (Scene* scene = engine.SceneOf(*menus_.menuCanvas))
        campaign.BadgeObjects().Gather(scene->Root(), campaign.BadgeController());
}

// Runs while menus_ is still being built, so menus_ may be named inside the callbacks but not used
// in this body. The callbacks keep this scene, the map and the engine by reference, and are meant
// to run later, once construction is over.
UIManagerMenusServices MenuScene::MenusServices(Engine& engine, KeyValueStore& store, DebugLog& log) {
    Adventures& map = campaign_.Map();
    // Each hook is stored under its window's number and takes true to open and false to close, so
    // the order in which they are filled does not matter.
    std::array<WindowHook, UIManagerMenus::kWindowCount> windows;
    windows[UIManagerMenus::kShop] = [this](bool on) { on ? shop_.Open() : shop_.Close(); };
    windows[UIManagerMenus::kWheel] = [this](bool on) { on ? wheel_.Open() : wheel_.Close(); };
    // Opening home pays what online matches left pending.
    // Opening home pays what online matches left pending and shows the shop's deals.
    windows[UIManagerMenus::kHome] = [this, &engine](bool on) {
        // Closing home skips the pay but still reaches ShowDeals, which then drops the tap
        // handlers and hides the deals.
        if (on) progress_.OnViewActivated();
        ShowDeals(engine, on);
    };
    windows[UIManagerMenus::kCustomizer] = [this](bool on) {
        if (on) {
            customizerScreen_.Open();
        } else {
            customizerScreen_.Close();
            progress_.OnViewDisabled();
        }
    };
    windows[UIManagerMenus::kCampaign] = [&map](bool on) {
        if (on)
            map.Open();
        else
            map.Close();
    };
    // The callbacks look up their state when called, while the rarity backgrounds are read from
    // the shop at once. For covered, the campaign window with its map open gives false, the same
    // window with the map closed gives true, and another window gives false whatever the map does.
    return UIManagerMenusServices{
        .store = store,
        .log = log,
        .characters = &campaign_.Match().Characters(),
        .progression = &campaign_.Match().Towns(),
        .windows = std::move(windows),
        .changeView = [this](int32_t window) { navigation_.ChangeView(window); },
        .showNavigation = [this](bool on) { navigation_.Show(on); },
        .navigationLoading = nullptr,
        .speedMode = [this](bool on) { campaign_.Match().View().ToggleSpeedMode(on); },
        .sound = [this](bool on) { campaign_.Match().Sounds().ToggleSound(on); },
        .rarityBackgrounds = shop_.Settings().rarityBackgrounds,
        // A campaign level plays with the campaign window chosen and its map closed.
        .covered = [this,
                    &map] { return menus_.currentWindow == UIManagerMenus::kCampaign && !map.IsOpen(); },
        .flyers = &flyers_,
        .music = [this] { campaign_.Match().Sounds().MenuMusic(); },
        .wallet = &campaign_.Match().Coins(),
    };
}

// flyers_ is built before the other services and so is destroyed after them. Landing the flyers in
// this body makes them pay while those services are still there; left to the destruction of
// flyers_, it would come too late.
MenuScene::~MenuScene() {
    flyers_.LandAll();
}

// Called with true when home opens and false when it closes. The handlers are made anew at each
// opening, so they match the cards of that moment.
void MenuScene::ShowDeals(Engine& engine, bool on) {
    // Cleared before anything else: without this, a second opening of home would add another
    // handler to the same button, and one tap would then act twice.
    dealClicks_.clear();
    SceneObject& deals = *shop_.menuSuperDeals;
    deals.activeSelf = on;
    if (!on) return;
    shop_.ViewActivated();  // the deals as the shop has them now, owned ones left out
    for (SceneObject* card : shop_.menuItems) {
        // A card without a "Bg" child, or whose "Bg" has no button, gives null here and is passed
        // over below.
        Button* button = card->Find("Bg") ? card->Find("Bg")->Get<Button>() : nullptr;
        // The deal's number is read from the card's name after its first four characters: "Item3"
        // gives 3. The name has to begin with "Item" for this to hold, and with no digits after it
        // std::atoi gives 0.
        const int32_t index = std::atoi(card->name.c_str() + std::string_view("Item").size());
        if (!button) continue;
        // A deal tapped on home opens the shop on it, once this frame's click is through.
        dealClicks_.push_back(button->OnClick([this, &engine, index] {
            // Opening the shop closes home, and closing home clears dealClicks_, which holds the
            // very handler that is running. Putting the switch off until after the click keeps
            // that handler alive to its end. pendingDeal_ holds the delayed call, and the index is
            // copied into it because the loop variable is gone by then.
            pendingDeal_ = engine.InvokeUnscaled("MenuScene.OpenDeal", 0, [this, index] {
                // The window is switched first, so the deal's pop-up opens on a shop that is
                // already showing.
                menus_.ActivateWindowByIndex(UIManagerMenus::kShop);
                shop_.OpenPopup(index);
            });
        }));
    }
}

// Raises what is still locked and leaves other progress as it is, so running it again changes
// nothing more. The changes go to the player's stored state and remain after the run.
void MenuScene::UnlockAll(KeyValueStore& store, AdventureProgress& progress) {
    for (int32_t window = 0; window < UIManagerMenus::kWindowCount; ++window)
        store.SetInt(Prefs::Key(Prefs::UiAreasLocked, window), 0);
    // Only maps in state 0 are changed, and they go to 2: states 2, 1, 0, 0 become 2, 1, 2, 2.
    const CampaignData& campaign = progress.Campaign();
    for (size_t map = 0; map < campaign.Maps().size(); ++map)
        if (progress.MapState(static_cast<int32_t>(map)) == 0)
            progress.SetMapState(static_cast<int32_t>(map), 2);
    // Levels in state 0 go to 1, not to 2 as the maps do, and higher states are kept: 3, 1, 0
    // becomes 3, 1, 1.
    for (size_t level = 0; level < campaign.Levels().size(); ++level)
        if (progress.LevelState(static_cast<int32_t>(level)) == 0)
            progress.SetLevelState(static_cast<int32_t>(level), 1);
}

}  // namespace turfswap
