// A pressable interface button. It tints its object's sprite with a normal,
// pressed or disabled colour (or swaps in a pressed or disabled image) and,
// when released over itself while interactable, calls its operation by name
// and its code listeners.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ListenerList.h"

namespace turfswap {

class Button : public Component {
public:
    std::string onClick;  // operation called on a click; may be empty
    bool interactable = true;
    Color normalColor;  // tint of the sprite at rest
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    std::string pressedImage;   // image while pressed; empty = keep the sprite's own
    std::string disabledImage;  // image while not interactable

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Button>(*this); }
    bool TakesPointer() const override { return true; }
    void PointerDown(Engine&, Vec2) override { pressed_ = interactable; }
    void PointerUp(Engine& engine, Vec2, bool inside) override;
    void Update(Engine&) override;
    // Whether the pointer is holding the button down.
    bool Pressed() const { return pressed_; }
    // Calls fn on every click, after onClick, until the handle is released.
    Registration OnClick(std::function<void()> fn) { return listeners_.Add(std::move(fn)); }
    // Clicks the button as the player would.
    void Click(Engine& engine);

private:
    bool pressed_ = false;
    std::string restImage_;
    bool restImageKnown_ = false;
    ListenerList<> listeners_;
};

}  // namespace turfswap
