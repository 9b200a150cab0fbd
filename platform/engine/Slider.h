// A horizontal slider: a value between a minimum and a maximum, shown by
// stretching its "Fill" child and moving its "Handle" child; dragging it sets
// the value when interactable, and every change calls its operation by name.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ListenerList.h"
#include "platform/engine/ObjectPath.h"

namespace turfswap {

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    std::string onChange;  // operation called when the player changes the value
    ObjectPath fillPath{"Fill"};
    ObjectPath handlePath{"Handle"};

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Slider>(*this); }
    // Calls fn with the new value on every change by the player, until the handle is released.
    Registration OnChange(std::function<void(float)> fn) { return listeners_.Add(std::move(fn)); }
    float Value() const { return value_; }
    // Sets the value (clamped) without calling anyone: code-driven bars.
    void SetValue(float v);
    // Value as a fraction 0..1 of the range.
    float Fraction() const;
    bool TakesPointer() const override { return interactable; }
    void PointerDown(Engine& engine, Vec2 pixel) override { DragTo(engine, pixel); }
    void PointerDrag(Engine& engine, Vec2 pixel) override { DragTo(engine, pixel); }
    void Update(Engine&) override;

private:
    void DragTo(Engine& engine, Vec2 pixel);
    float value_ = 0;
    ListenerList<float> listeners_;
};

}  // namespace turfswap
