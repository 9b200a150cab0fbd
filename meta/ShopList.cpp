/*
 * Turns the catalogues into one flat list of priced items and derives the deals, sections and
 * price texts from it, keeping no state. A position in the list from Build is the index that
 * SlotOf, the super deals and the entries of Layout all use, so they must work on the same list.
 * Ownership and coins are read from the store at each call.
 */
#include "meta/ShopList.h"

#include "profile/Prefs.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

namespace {
// The icon field is passed as a pointer to member because characters keep it as iconSprite and the
// other catalogues as icon.
template <class Item>
void AppendPriced(std::vector<ShopData>& list, const std::vector<Item>& items, int32_t category,
                  const std::string Item::*icon) {
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.price <= 0) continue;
        // The type counts unpriced items too: with prices 0 and 50 the second item lands at list
        // position 0 but keeps type 1. Ownership keys are built from it, so it must not be
        // renumbered.
        list.push_back(ShopData{.name = item.name,
                                .description = {},
                                .category = category,
                                .type = static_cast<int32_t>(i),
                                .price = item.price,
                                .icon = item.*icon});
    }
}
}  // namespace

std::vector<ShopData> ShopList::Build(const std::vector<CharacterData>& characters,
                                      const std::vector<WearData>& headWears,
                                      const std::vector<WearData>& bodyWears,
                                      const std::vector<EmoteData>& emotes) {
    std::vector<ShopData> list;
    // The order of these calls fixes the list positions. Pricing an item that had no price shifts
    // those after it, and super deal numbers then mean other items.
    AppendPriced(list, characters, Prefs::typeCharacter, &CharacterData::iconSprite);
    AppendPriced(list, headWears, Prefs::typeHead, &WearData::icon);
    AppendPriced(list, bodyWears, Prefs::typeBody, &WearData::icon);
    AppendPriced(list, emotes, Prefs::typeEmote, &EmoteData::icon);
    return list;
}

bool ShopList::IsSuperDeal(int32_t index, const std::vector<int32_t>& superDeals) {
    return std::find(superDeals.begin(), superDeals.end(), index) != superDeals.end();
}

int32_t ShopList::SlotOf(const std::vector<ShopData>& list, int32_t index,
                         const std::vector<int32_t>& superDeals) {
    // A deal leaves its category for slot 0; otherwise category 2 gives slot 3. The index is not
    // checked here and must lie inside the list.
    if (IsSuperDeal(index, superDeals)) return 0;
    return list[static_cast<size_t>(index)].category + 1;
}

std::vector<ShopSection> ShopList::Layout(const std::vector<ShopData>& list,
                                          const std::vector<int32_t>& superDeals,
                                          const std::function<bool(const ShopData&)>& owned) {
    std::vector<ShopSection> slots(kSections);
    for (int32_t s = 0; s < kSections; ++s) {
        slots[static_cast<size_t>(s)].slot = s;
        slots[static_cast<size_t>(s)].title = s == 0 ? kDealsTitle : std::string(Prefs::typeNames[s - 1]);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (owned(list[i])) continue;
        const int32_t slot = SlotOf(list, static_cast<int32_t>(i), superDeals);
        if (slot < 0 || slot >= kSections) continue;
        slots[static_cast<size_t>(slot)].entries.push_back(static_cast<int32_t>(i));
    }
    // Each section recorded its slot beforehand, so the remaining ones can still be told apart
    // once the gaps close.
    std::erase_if(slots, [](const ShopSection& s) { return s.entries.empty(); });
    return slots;
}

std::string ShopList::PriceText(int64_t price) {
    const bool negative = price < 0;
    std::string digits = std::to_string(negative ? -price : price);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 12500 gets it at i = 2,
        // with 3 left. The i > 0 test keeps 500 from becoming ",500".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return negative ? "-" + text : text;
}

bool ShopList::Owned(KeyValueStore& store, DebugLog& log, int32_t category, int32_t type) {
    const std::string key = Prefs::Key(Prefs::Owned, category, type);
    const int32_t value = store.GetInt(key);
    if (value == 0 || value == 1) return value == 1;
    log.LogError("ShopList: the stored ownership \"" + key + "\" reads " + std::to_string(value) +
                 "; the item counts as owned");
    return true;
}

int32_t ShopList::Coins(KeyValueStore& store, DebugLog& log) {
    const int32_t coins = store.GetInt(Prefs::coins);
    if (coins >= 0) return coins;
    log.LogError("ShopList: the stored coins read " + std::to_string(coins) + "; the shop reads 0");
    return 0;
}

}  // namespace turfswap
