#include "meta/MetaOutlets.h"

#include "profile/Prefs.h"
#include "profile/Wallet.h"

namespace turfswap {

void StoredItemGrants::GrantItem(int32_t type, int32_t index) {
    if (type < Prefs::typeCharacter || type > Prefs::typeEmote || index < 0) return;
    store_.SetInt(Prefs::Key(Prefs::Owned, type, index), 1);
}

void PaidCoinFlyers::Spawn(int32_t count, int32_t coinsEach, Vec2) {
    for (int32_t i = 0; i < count; ++i) wallet_.AddCoins(coinsEach);
}

}  // namespace turfswap
