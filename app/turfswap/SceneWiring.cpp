/*
 * Swaps a scene's class-wide pointers, outlets and services as one set and later swaps them back.
 * Making a wiring takes a snapshot through Current and then writes the new parts through Apply;
 * its end writes the snapshot through the same Apply. The state itself lives in statics of other
 * classes, so the order in which wirings end matters.
 */
#include "app/turfswap/SceneWiring.h"

#include "match/MoveManager.h"
#include "meta/Advertisements.h"
#include "meta/CoinsAnimated.h"
#include "meta/Customizer.h"
#include "meta/Navigation.h"
#include "meta/Notifications.h"
#include "meta/OnlineProgress.h"
#include "meta/ShopManager.h"
#include "meta/UIManagerMenus.h"
#include "meta/WheelManager.h"
#include "opponent/BotPlayer.h"
#include "profile/Wallet.h"
#include "rules/BoardOutlets.h"
#include "rules/CustomRules.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/Services.h"
#include "rules/TileFormats.h"
#include "view/SoundControl.h"
#include "view/Tutorial.h"

namespace turfswap {

// outer_ is filled before the body runs, so the snapshot is taken before Apply overwrites
// anything.
SceneWiring::SceneWiring(const SceneParts& parts) : outer_(Current()) {
    Apply(parts);
}

// If A plugs in board 1 and B then board 2, ending B brings back board 1; ending A first would
// undo B's wiring while B still stands.
SceneWiring::~SceneWiring() {
    Apply(outer_);
}

SceneParts SceneWiring::Current() {
    return SceneParts{
        .board = Grid::instance,
        .generator = RandomGenerator::instance,
        .layouts = TileFormats::instance,
        .wallet = Wallet::instance,
        .bot = BotPlayer::instance,
        .manager = MoveManager::instance,
        .guide = Tutorial::instance,
        .view = &Grid::View(),
        .match = &Grid::Match(),
        .tutorial = &Grid::Tutorial(),
        .setup = &Grid::Setup(),
        .levels = CustomRules::Levels(),
        .loader = CustomRules::Loader(),
        .log = &RulesServices::Log(),
        .random = &RulesServices::Random(),
        .notifications = Notifications::instance,
        .wheel = WheelManager::instance,
        .customizer = Customizer::instance,
        .shop = ShopManager::instance,
        .menus = UIManagerMenus::instance,
        .navigation = Navigation::instance,
        .progress = OnlineProgress::instance,
        .flyers = CoinsAnimated::instance,
        .adverts = Advertisements::instance,
        .sounds = SoundControl::instance,
    };
}

// Null fields are written too: a part left out of a fresh SceneParts is unplugged, not kept.
void SceneWiring::Apply(const SceneParts& parts) {
    Grid::instance = parts.board;
    RandomGenerator::instance = parts.generator;
    TileFormats::instance = parts.layouts;
    Wallet::instance = parts.wallet;
    BotPlayer::instance = parts.bot;
    MoveManager::instance = parts.manager;
    Tutorial::instance = parts.guide;
    Notifications::instance = parts.notifications;
    WheelManager::instance = parts.wheel;
    Customizer::instance = parts.customizer;
    ShopManager::instance = parts.shop;
    UIManagerMenus::instance = parts.menus;
    Navigation::instance = parts.navigation;
    // Current reads no separate menus pointer, so the match's menus must be set from the same
    // field as the bar for a restore to bring back both.
    MoveManager::SetMenus(parts.navigation);
    OnlineProgress::instance = parts.progress;
    CoinsAnimated::instance = parts.flyers;
    Advertisements::instance = parts.adverts;
    SoundControl::instance = parts.sounds;
    Grid::SetOutlets(parts.view, parts.match, parts.tutorial);
    Grid::SetSetupOutlet(parts.setup);
    CustomRules::SetOutlets(parts.levels, parts.loader);
    RulesServices::Set(parts.log, parts.random);
}

}  // namespace turfswap
