/*
 * Builds a shop window that works without the menus: it reads the catalogues, makes the stores
 * over them, gives these to the shop screen and wires the wallet, shop and badges into the scene.
 * Settings problems go to the engine's log and do not stop the shop from opening.
 */
#include "app/turfswap/ShopScene.h"

#include "app/paths/GamePaths.h"
#include "app/turfswap/MatchScene.h"
#include "meta/ShopList.h"
#include "platform/engine/Engine.h"
#include "rules/Services.h"

namespace turfswap {

namespace {
ShopSettings LoggedSettings(Engine& engine, const GamePaths& paths) {
    std::vector<std::string> problems;
    ShopSettings settings = ShopScene::ReadSettings(paths, problems);
    for (const std::string& p : problems) engine.Log("ShopScene: " + p + " (the default settings stand)");
    return settings;
}
}  // namespace

// Reads the catalogues itself, so it can be called without a scene.
ShopSettings ShopScene::ReadSettings(const GamePaths& paths, std::vector<std::string>& problems) {
    // An unreadable catalogue is the catalogues' check to report; the deals are then not bounded.
    std::vector<std::string> unread;
    const CatalogueData catalogue = CatalogueData::ReadFolder(paths.assets / "catalogues", unread);
    // -1 stands for an unknown list length and stays when any catalogue problem was reported,
    // since a partly read list would give a wrong bound.
    int32_t listSize = -1;
    if (unread.empty())
        listSize = static_cast<int32_t>(ShopList::Build(catalogue.characters, catalogue.Wear(WearKind::Head),
                                                        catalogue.Wear(WearKind::Body), catalogue.emotes)
                                            .size());
    return ShopSettings::ReadFile(paths.assets / "shop.json", problems, paths.assets / "art", listSize);
}

// Members are made in the order the class declares them: the catalogue before the stores that take
// it, and wiring_ last, so that it goes first and puts the pointers back while the wallet, badges
// and shop still exist.
ShopScene::ShopScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log)
    : catalogue_(MatchScene::ReadCatalogues(paths)),
      wallet_(store),
      badges_(NotificationsServices{store, log}),
      cloth_(catalogue_),
      emotes_(catalogue_, store),
      characters_(catalogue_, CharacterStoreServices{store, log, cloth_, emotes_}),
      shop_(engine, ShopServices{.store = store,
                                 .log = log,
                                 .wallet = wallet_,
                                 .badges = badges_,
                                 .characters = characters_,
                                 .cloth = cloth_,
                                 .emotes = emotes_,
                                 .settings = LoggedSettings(engine, paths)}),
      wiring_(SceneWiring::CurrentWith([this](SceneParts& parts) {
          parts.wallet = &wallet_;
          parts.shop = &shop_;
          parts.notifications = &badges_;
      })) {
    // Opened only once the wiring is in place, so code reaching for Wallet::instance finds this
    // scene's wallet.
    shop_.Open();
}

}  // namespace turfswap
