/*
 * Scrolls by writing the content's vertical position, which is itself the stored offset. Dragging
 * moves it and measures a speed, and after release Update carries on with that speed until it
 * fades or an end is reached. Both go through ScrollTo, which keeps the offset in range.
 */
#include "platform/engine/ScrollView.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace turfswap {

namespace {
constexpr float kStopSpeed = 1;  // design units per second below which a glide ends
}

float ScrollView::MaxOffset() const {
    SceneObject* content = contentPath.Resolve(Owner());
    if (!content || !content->rect) return 0;
    float view = Owner().RectMax().y - Owner().RectMin().y;
    float height = content->RectMax().y - content->RectMin().y;
    // Content shorter than the view gives 0, which pins it to the top.
    return std::max(0.0f, height - view);
}

float ScrollView::Offset() const {
    SceneObject* content = contentPath.Resolve(Owner());
    return content && content->rect ? content->rect->position.y : 0;
}

void ScrollView::ScrollTo(float offset) {
    SceneObject* content = contentPath.Resolve(Owner());
    if (content && content->rect) content->rect->position.y = std::clamp(offset, 0.0f, MaxOffset());
}

void ScrollView::PointerDown(Engine&, Vec2 pixel) {
    dragging_ = true;
    // A press halts a running glide.
    velocity_ = 0;
    // Pixels are mapped to local units, so drag distances match the offset's units at any screen
    // scale.
    lastY_ = Owner().PixelMatrix().Inverse().Apply(pixel).y;
}

void ScrollView::PointerDrag(Engine& engine, Vec2 pixel) {
    if (!dragging_) return;
    float y = Owner().PixelMatrix().Inverse().Apply(pixel).y;
    float dy = y - lastY_;
    lastY_ = y;
    ScrollTo(Offset() + dy);
    float dt = engine.Clock().UnscaledDeltaTime();
    if (dt > 0) velocity_ = dy / dt;
}

void ScrollView::Update(Engine& engine) {
    if (dragging_ || velocity_ == 0) return;
    float dt = engine.Clock().UnscaledDeltaTime();
    ScrollTo(Offset() + velocity_ * dt);
    // With deceleration 4 and a step of 0.016 s, 0.936 of the speed remains. The floor at 0 stops
    // a step over 0.25 s from reversing the glide.
    velocity_ *= std::max(0.0f, 1 - deceleration * dt);
    if (std::fabs(velocity_) < kStopSpeed || Offset() <= 0 || Offset() >= MaxOffset()) velocity_ = 0;
}

}  // namespace turfswap
