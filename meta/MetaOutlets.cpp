/*
 * Chooses on each call between the live menu object and a fallback that writes straight to the
 * store or the wallet. The instance pointers are not cached, so the menus may be wired after these
 * objects are made.
 */
#include "meta/MetaOutlets.h"

#include "meta/CoinsAnimated.h"
#include "meta/ShopManager.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "rules/Services.h"

#include <string>

namespace turfswap {

void ShopItemGrants::GrantItem(int32_t type, int32_t index) {
    if (ShopManager::instance) {
        ShopManager::instance->GrantItem(type, index);
        return;
    }
    // Checked before the key is built, so a bad category or a negative index never reaches the
    // store.
    if (type < Prefs::typeCharacter || type > Prefs::typeEmote || index < 0) {
        RulesServices::Log().LogError("ShopItemGrants: no item " + std::to_string(index) + " of category " +
                                      std::to_string(type) + " to grant; nothing is stored");
        return;
    }
    store_.SetInt(Prefs::Key(Prefs::Owned, type, index), 1);
    RulesServices::Log().Log("ShopItemGrants: no shop is wired; item " + std::to_string(index) +
                             " of category " + std::to_string(type) + " is stored as owned");
}

void WiredCoinFlyers::Spawn(int32_t count, int32_t coinsEach, Vec2 from) {
    if (CoinsAnimated::instance) return CoinsAnimated::instance->Spawn(count, coinsEach, from);
    // Three coins worth 5 each add 15; a count of zero or less adds nothing.
    for (int32_t i = 0; i < count; ++i) wallet_.AddCoins(coinsEach);
}

int32_t WiredCoinFlyers::CoinsInAir() const {
    return CoinsAnimated::instance ? CoinsAnimated::instance->CoinsInAir() : 0;
}

}  // namespace turfswap
