// The shop's window on its own, on the current profile: the shop screen with
// its own wallet, the catalogues, and the badges kept in the store. It stands
// in for the menus (`turfswap --window 0`) until the navigation between the
// windows exists, so the shop can be seen and played by scripts; the items it
// grants are the wiring's grants while it stands.
#pragma once

#include "app/turfswap/SceneWiring.h"
#include "meta/CatalogueData.h"
#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/EmoteStore.h"
#include "meta/Notifications.h"
#include "meta/ShopManager.h"
#include "profile/Wallet.h"

#include <string>
#include <vector>

namespace turfswap {

class DebugLog;
class Engine;
class KeyValueStore;
struct GamePaths;

class ShopScene {
public:
    // Reads the catalogues (a bad one is refused: std::runtime_error) and the shop's settings
    // (a bad file is reported and the defaults stand), loads the screen and opens it; throws
    // DataError naming a missing object.
    ShopScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log);
    ShopScene(const ShopScene&) = delete;
    ShopScene& operator=(const ShopScene&) = delete;

    ShopManager& Shop() { return shop_; }
    Wallet& Coins() { return wallet_; }

    // The settings the game plays with: assets/shop.json, or the defaults when it has problems;
    // deal positions are checked against the list the catalogues give when they are readable.
    static ShopSettings ReadSettings(const GamePaths& paths, std::vector<std::string>& problems);

private:
    CatalogueData catalogue_;
    Wallet wallet_;
    Notifications badges_;
    ClothStore cloth_;
    EmoteStore emotes_;
    CharacterStore characters_;
    ShopManager shop_;
    SceneWiring wiring_;
};

}  // namespace turfswap
