// A drop-down list. A click opens its list of options below it, drawn on the
// "Effects" sorting layer so that it lies above every menu; a click on an
// option chooses it, a click anywhere else closes the list. The chosen
// option shows in its "Label" child.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ListenerList.h"
#include "platform/engine/ObjectPath.h"

#include <vector>

namespace turfswap {

class Dropdown : public Component {
public:
    std::vector<std::string> options;
    int value = 0;  // index of the chosen option
    bool interactable = true;
    std::string onChange;  // operation called when the player chooses
    ObjectPath labelPath{"Label"};
    std::string listLayer = "Effects";  // sorting layer of the open list
    int listOrder = 0;                  // its order in the layer (the options' texts one above)
    float itemHeight = 60;              // design units per option
    float fontSize = 28;
    Color listColor{0.96f, 0.96f, 0.98f, 1};
    Color itemTextColor{0.1f, 0.1f, 0.15f, 1};

    // Calls fn with the chosen index whenever the player chooses another
    // option, after onChange, until the handle is released.
    Registration OnChange(std::function<void(int)> fn) { return listeners_.Add(std::move(fn)); }
    std::unique_ptr<Component> Clone() const override;
    bool TakesPointer() const override { return interactable; }
    void PointerUp(Engine& engine, Vec2, bool inside) override;
    void FocusLost(Engine& engine) override { Close(engine); }
    void Update(Engine&) override;
    bool IsOpen() const { return list_ != nullptr; }
    // Opens and closes the list.
    void Open(Engine& engine);
    void Close(Engine& engine);
    // Chooses an option as the player would.
    void Choose(Engine& engine, int index);

private:
    SceneObject* list_ = nullptr;
    ListenerList<int> listeners_;
};

// One option of an open drop-down list.
class DropdownItem : public Component {
public:
    Dropdown* owner = nullptr;
    int index = 0;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<DropdownItem>(*this); }
    bool TakesPointer() const override { return true; }
    void PointerUp(Engine& engine, Vec2, bool inside) override;
};

}  // namespace turfswap
