// The shop's list and its layout, without the screen: the entries for sale
// built from the catalogues (characters, head wear, body wear, emotes, each
// priced above 0; hand and tail wear are never sold), the sections they are
// laid out in (the deals first, then one per item category, a section left
// empty dropped with its title), the super deals among them, prices written
// with thousands separators, and the ownership and coin balance the shop
// reads from the store, a damaged value there read safely and logged.
#pragma once

#include "meta/CatalogueData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace turfswap {

class DebugLog;
class KeyValueStore;

// One item for sale.
struct ShopData {
    std::string name;
    std::string description;  // left empty by the list
    int32_t category = 0;     // Prefs::typeCharacter .. Prefs::typeEmote
    int32_t type = 0;         // the item's number in its catalogue
    int32_t price = 0;        // coins
    std::string icon;         // art file
};

// A section of the shop as laid out: its title and the list positions of its cards, in order.
struct ShopSection {
    int32_t slot = 0;  // 0 the deals, category + 1 for the others
    std::string title;
    std::vector<int32_t> entries;
};

class ShopList {
public:
    // Sections the shop has room for: the deals and one per item category name.
    static constexpr int32_t kSections = 8;
    static constexpr const char* kDealsTitle = "Tessaro Deals";

    // The entries for sale, in catalogue order: characters, head wear, body wear, emotes.
    static std::vector<ShopData> Build(const std::vector<CharacterData>& characters,
                                       const std::vector<WearData>& headWears,
                                       const std::vector<WearData>& bodyWears,
                                       const std::vector<EmoteData>& emotes);

    static bool IsSuperDeal(int32_t index, const std::vector<int32_t>& superDeals);
    // The section slot of a list position.
    static int32_t SlotOf(const std::vector<ShopData>& list, int32_t index,
                          const std::vector<int32_t>& superDeals);
    // The sections that hold at least one entry not owned, in slot order.
    static std::vector<ShopSection> Layout(const std::vector<ShopData>& list,
                                           const std::vector<int32_t>& superDeals,
                                           const std::function<bool(const ShopData&)>& owned);

    // A price with thousands separators and no decimals ("12,500").
    static std::string PriceText(int64_t price);

    // The item's stored ownership: 1 owned, missing or 0 not. Any other value is logged and
    // counted as owned, so a damaged value never puts an owned item back on sale.
    static bool Owned(KeyValueStore& store, DebugLog& log, int32_t category, int32_t type);
    // The stored coin balance; a negative one is logged and read as 0.
    static int32_t Coins(KeyValueStore& store, DebugLog& log);
    static bool CanAfford(int32_t coins, int32_t price) { return price > 0 && coins >= price; }
};

}  // namespace turfswap
