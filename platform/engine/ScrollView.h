// A vertical scroll view: dragging inside it moves its "Content" child up and
// down within the content's height, and a flick keeps gliding and slows down.
// Give the same object a RectMask to clip the content to the view.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ObjectPath.h"

namespace turfswap {

class ScrollView : public Component {
public:
    ObjectPath contentPath{"Content"};
    float deceleration = 4;  // fraction of glide speed lost per second
    bool interactable = true;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<ScrollView>(*this); }
    bool TakesPointer() const override { return interactable; }
    void PointerDown(Engine&, Vec2 pixel) override;
    void PointerDrag(Engine& engine, Vec2 pixel) override;
    void PointerUp(Engine&, Vec2, bool) override { dragging_ = false; }
    void Update(Engine& engine) override;
    // How far the content is scrolled, in design units from the top.
    float Offset() const;
    // Scrolls to an offset from the top (clamped).
    void ScrollTo(float offset);
    // The largest offset: content height minus view height, at least 0.
    float MaxOffset() const;

private:
    bool dragging_ = false;
    float lastY_ = 0;
    float velocity_ = 0;
};

}  // namespace turfswap
