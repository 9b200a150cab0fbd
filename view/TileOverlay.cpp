/*
 * Turns a progress value into the position and scale of a tile's fill. The constructor derives the
 * full scale, direction and starting edge once, and Show computes the pose from them afresh, so
 * calls may come in any order.
 */
#include "view/TileOverlay.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"

namespace turfswap {

namespace {
Vec2 DirectionOf(int32_t kind) {
    switch (kind) {
        case TileOverlay::kFromAbove:
            return {0, -1};
        case TileOverlay::kFromRight:
            return {-1, 0};
        case TileOverlay::kFromBelow:
            return {0, 1};
        case TileOverlay::kFromLeft:
            return {1, 0};
        default:
            return {0, 0};
    }
}
}  // namespace

TileOverlay::TileOverlay(SceneObject& object, int32_t kind, Color color, float tileHalf)
    : object_(&object),
      sprite_(object.Get<SpriteRenderer>()),
      kind_(kind),
      color_(color),
      direction_(DirectionOf(kind)),
      tileHalf_(tileHalf) {
    // A size of zero or less counts as 1, which keeps the divisions below valid.
    const float width = object.size.x > 0 ? object.size.x : 1;
    const float height = object.size.y > 0 ? object.size.y : 1;
    fullScale_ = {2 * tileHalf / width, 2 * tileHalf / height};
    start_ = direction_ * -tileHalf;
    Show(0);
}

void TileOverlay::Show(float t) {
    t = Clamp01(t);
    if (sprite_) sprite_->color = color_;
    if (kind_ == kCentre) {
        object_->position = {0, 0};
        object_->scale = fullScale_ * t;
        return;
    }
    // The centre moves half as far as the fill grows, so the neighbour's edge stays put: from the
    // left with tileHalf 0.5 and t 0.5, the centre is at -0.25 and the fill spans -0.5 to 0.
    object_->position = start_ + direction_ * (2 * tileHalf_ * t * 0.5f);
    const bool horizontal = kind_ == kFromRight || kind_ == kFromLeft;
    object_->scale = horizontal ? Vec2{fullScale_.x * t, fullScale_.y} : Vec2{fullScale_.x, fullScale_.y * t};
}

}  // namespace turfswap
