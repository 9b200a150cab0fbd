// A drop-down whose open list is drawn above the menus: placed beside a
// drop-down ("dropdownSorter": {"order": N}), it puts every list the
// drop-down makes on the "Effects" sorting layer at its order, whatever the
// drop-down's own data says, so the list is never hidden under a window.
#pragma once

#include "platform/engine/Component.h"

#include <memory>
#include <string>

namespace turfswap {

class Dropdown;
class JsonReader;
class SceneLoader;

class DropdownSorter final : public Component {
public:
    static constexpr const char* kKind = "dropdownSorter";
    static constexpr const char* kLayer = "Effects";
    // Above every menu window, the campaign map and the navigation bar.
    static constexpr int kOrder = 3000;

    int order = kOrder;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<DropdownSorter>(*this); }
    // Puts the drop-down beside it on the layer; a list it makes next takes the layer.
    void Sort() const;
    void Update(Engine&) override { Sort(); }
};

// Reads a "dropdownSorter" entry; fails unless the object has a drop-down.
void ReadDropdownSorter(SceneLoader& loader, const JsonReader& r, SceneObject& o);

}  // namespace turfswap
