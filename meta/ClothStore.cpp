/*
 * Copies the four wear lists out of the catalogue, so later changes to it do not show here, and
 * finds items by kind and number.
 */
#include "meta/ClothStore.h"

namespace turfswap {

ClothStore* ClothStore::instance = nullptr;

ClothStore::ClothStore(const CatalogueData& catalogue)
    : headWears(catalogue.Wear(WearKind::Head)),
      bodyWears(catalogue.Wear(WearKind::Body)),
      handWears(catalogue.Wear(WearKind::Hands)),
      tailWears(catalogue.Wear(WearKind::Tail)) {
    if (!instance) instance = this;
}

ClothStore::~ClothStore() {
    if (instance == this) instance = nullptr;
}

const std::vector<WearData>& ClothStore::Wears(WearKind kind) const {
    switch (kind) {
        case WearKind::Head:
            return headWears;
        case WearKind::Body:
            return bodyWears;
        case WearKind::Hands:
            return handWears;
        case WearKind::Tail:
            // Tail leaves the switch to reach the final return, which gives every path a list.
            break;
    }
    return tailWears;
}

const WearData* ClothStore::Item(WearKind kind, int32_t item) const {
    const std::vector<WearData>& list = Wears(kind);
    // The result points into the list and is valid only while that list is unchanged.
    if (item < 0 || item >= static_cast<int32_t>(list.size())) return nullptr;
    return &list[static_cast<size_t>(item)];
}

}  // namespace turfswap
