/*
 * Forces the neighbouring drop-down's list layer and order, once when the entry is read and again
 * on each update, so a value set elsewhere in between does not last.
 */
#include "meta/DropdownSorter.h"

#include "platform/engine/Dropdown.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/SceneObject.h"

namespace turfswap {

void DropdownSorter::Sort() const {
    if (Dropdown* dropdown = Owner().Get<Dropdown>()) {
        dropdown->listLayer = kLayer;
        dropdown->listOrder = order;
    }
}

void ReadDropdownSorter(SceneLoader&, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"order"});
    // The drop-down has to be on the object before this entry is read.
    if (!o.Get<Dropdown>()) r.Fail("needs a \"dropdown\" on the same object");
    auto sorter = std::make_unique<DropdownSorter>();
    sorter->order = r.Int("order", DropdownSorter::kOrder);
    DropdownSorter& placed = o.Add(std::move(sorter));
    placed.Sort();
}

}  // namespace turfswap
