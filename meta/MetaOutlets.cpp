#include "meta/MetaOutlets.h"

#include "profile/Prefs.h"
#include "profile/Wallet.h"

namespace turfswap {

namespace {
std::string BadgeKey(BadgePath path) {
    std::string key = Prefs::Key(Prefs::Notification, path.sector);
    if (path.sub >= 0) key += std::to_string(path.sub);
    if (path.sub >= 0 && path.item >= 0) key += std::to_string(path.item);
    return key;
}
}  // namespace

void StoredBadges::AddBadge(BadgePath path) {
    store_.SetInt(BadgeKey(path), 1);
}

void StoredBadges::RemoveBadge(BadgePath path) {
    store_.SetInt(BadgeKey(path), 0);
}

void StoredItemGrants::GrantItem(int32_t type, int32_t index) {
    if (type < Prefs::typeCharacter || type > Prefs::typeEmote || index < 0) return;
    store_.SetInt(Prefs::Key(Prefs::Owned, type, index), 1);
}

void PaidCoinFlyers::Spawn(int32_t count, int32_t coinsEach, Vec2) {
    for (int32_t i = 0; i < count; ++i) wallet_.AddCoins(coinsEach);
}

}  // namespace turfswap
