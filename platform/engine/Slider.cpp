/*
 * Turns a pointer position into a value and the value into anchors. DragTo stores the value and
 * notifies, while Update moves the fill and handle from it each time, so values set by code show
 * as well.
 */
#include "platform/engine/Slider.h"

#include "platform/engine/Engine.h"

#include <algorithm>

namespace turfswap {

void Slider::SetValue(float v) {
    // The range may run backwards, but clamp needs its bounds in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value_ = std::clamp(v, lo, hi);
}

float Slider::Fraction() const {
    // A backwards range works too: 7.5 between 10 and 0 gives 0.25.
    return maxValue == minValue ? 0 : Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::DragTo(Engine& engine, Vec2 pixel) {
    SceneObject& o = Owner();
    Vec2 local = o.PixelMatrix().Inverse().Apply(pixel);
    float width = o.RectMax().x - o.RectMin().x;
    float f = width > 0 ? Clamp01((local.x - o.RectMin().x) / width) : 0;
    float before = value_;
    SetValue(Lerp(minValue, maxValue, f));
    // Dragging on beyond an end leaves the value unchanged and notifies no one.
    if (value_ == before) return;
    if (!onChange.empty()) engine.CallOperation(onChange);
    listeners_.Call(value_);
}

void Slider::Update(Engine&) {
    float f = Fraction();
    if (SceneObject* fill = fillPath.Resolve(Owner()); fill && fill->rect) {
        fill->rect->anchorMin.x = 0;
        fill->rect->anchorMax.x = f;
    }
    if (SceneObject* handle = handlePath.Resolve(Owner()); handle && handle->rect) {
        handle->rect->anchorMin.x = f;
        handle->rect->anchorMax.x = f;
    }
}

}  // namespace turfswap
