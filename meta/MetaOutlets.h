// What the campaign reaches of the meta-game's other parts, each through a
// small interface: notification badges (answered by Notifications), granting
// a reward item (through the shop's GrantItem, the one way anything becomes
// owned; while no shop is wired the item is recorded as owned, as the
// character, wear and emote stores read it, and the log says so), flying
// coins (through the menus' reward flyers, `CoinsAnimated`, once they are
// wired; a screen shown without the menus has no flyer layer, and its coins
// are paid at once); and the menu navigation, answered by the menus' bar
// (`Navigation`, or `WiredNavigation` for a screen made before the bar).
#pragma once

#include "platform/engine/Math.h"

#include <cstdint>
#include <vector>

namespace turfswap {

class KeyValueStore;
class SceneObject;
class Wallet;

// A badge's path: a window, then an optional sub-sector and item (-1 for none).
struct BadgePath {
    int32_t sector = 0;
    int32_t sub = -1;
    int32_t item = -1;
};

class Badges {
public:
    virtual ~Badges() = default;
    virtual void AddBadge(BadgePath path) = 0;
    virtual void RemoveBadge(BadgePath path) = 0;
    // Asks for a badge drawn on an object; the badge made, or none.
    virtual SceneObject* DynamicBadge(BadgePath path, SceneObject& on) = 0;
    // The part of the menus the player looks at now.
    virtual void ChangeView(BadgePath path) = 0;
};

class ItemGrants {
public:
    virtual ~ItemGrants() = default;
    // Gives the player item `index` of category `type` (0 character .. 5 emote).
    virtual void GrantItem(int32_t type, int32_t index) = 0;
};

class CoinFlyers {
public:
    virtual ~CoinFlyers() = default;
    // Sends `count` coins flying from a point of the interface, `coinsEach` coins each; the wallet
    // holds them once this returns.
    virtual void Spawn(int32_t count, int32_t coinsEach, Vec2 from) = 0;
    // Coins still in the air, which the counters do not show yet.
    virtual int32_t CoinsInAir() const { return 0; }
};

class MenuNavigation {
public:
    virtual ~MenuNavigation() = default;
    // The navigation slots read their stored locks again.
    virtual void RefreshLocks() = 0;
    // The navigation bar takes no presses for a while.
    virtual void LockFor(float seconds) = 0;
    // True while the menus are still loading.
    virtual bool IsLoading() const = 0;
    // The window the menus show (0 shop, 1 wheel, 2 home, 3 campaign, 4 customizer), or -1.
    virtual int32_t ChosenWindow() const = 0;
};

// The defaults.
// Grants through the shop wired as ShopManager::instance.
class ShopItemGrants final : public ItemGrants {
public:
    explicit ShopItemGrants(KeyValueStore& store) : store_(store) {}
    void GrantItem(int32_t type, int32_t index) override;

private:
    KeyValueStore& store_;
};

// Flies through the menus' flyers wired as CoinsAnimated::instance; while none is wired, the
// coins are paid at once and nothing flies.
class WiredCoinFlyers final : public CoinFlyers {
public:
    explicit WiredCoinFlyers(Wallet& wallet) : wallet_(wallet) {}
    void Spawn(int32_t count, int32_t coinsEach, Vec2 from) override;
    int32_t CoinsInAir() const override;

private:
    Wallet& wallet_;
};

}  // namespace turfswap
