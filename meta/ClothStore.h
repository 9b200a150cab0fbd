// The wear catalogue: head, body, hand and tail items, one list per kind, in
// the order their item numbers count. The first store made is the scene's
// `instance`.
#pragma once

#include "meta/CatalogueData.h"

#include <vector>

namespace turfswap {

class ClothStore {
public:
    static ClothStore* instance;

    explicit ClothStore(const CatalogueData& catalogue);
    ~ClothStore();
    ClothStore(const ClothStore&) = delete;
    ClothStore& operator=(const ClothStore&) = delete;

    std::vector<WearData> headWears, bodyWears, handWears, tailWears;

    // The list of a kind.
    const std::vector<WearData>& Wears(WearKind kind) const;
    // The item of a kind; none for an item number the list does not have (-1 is nothing worn).
    const WearData* Item(WearKind kind, int32_t item) const;
};

}  // namespace turfswap
