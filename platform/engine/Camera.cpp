/*
 * Converts between world units, pixels, screen fractions and canvas units, deriving each map on
 * demand from the screen size, position and view size.
 */
#include "platform/engine/Camera.h"

#include <algorithm>

namespace turfswap {

void Camera::SetScreen(int widthPx, int heightPx, Vec2 designSize) {
    width_ = std::max(1, widthPx);
    height_ = std::max(1, heightPx);
    design_ = designSize;
}

float Camera::EffectiveSize() const {
    // With minWidth 10 and an aspect of 0.5 the width needs a half height of 10, which wins over
    // the default 5.
    return std::max(orthographicSize, minWidth / (2 * Aspect()));
}

Affine2 Camera::WorldMatrix() const {
    float ppu = PixelsPerUnit();
    // The negative scale flips y, and the offsets put position at the screen centre.
    return {ppu, 0, 0, -ppu, width_ * 0.5f - position.x * ppu, height_ * 0.5f + position.y * ppu};
}

Vec2 Camera::WorldToPixel(Vec2 world) const {
    return WorldMatrix().Apply(world);
}
Vec2 Camera::PixelToWorld(Vec2 pixel) const {
    return WorldMatrix().Inverse().Apply(pixel);
}

Vec2 Camera::WorldToViewport(Vec2 world) const {
    Vec2 px = WorldToPixel(world);
    return {px.x / width_, 1 - px.y / height_};
}

Vec2 Camera::ViewportToWorld(Vec2 viewport) const {
    return PixelToWorld({viewport.x * width_, (1 - viewport.y) * height_});
}

float Camera::CanvasScale() const {
    // The tighter axis decides: 1080 x 2400 over 540 x 960 gives 2, not 2.5, and a canvas of 540 x
    // 1200.
    return std::min(width_ / design_.x, height_ / design_.y);
}

Vec2 Camera::CanvasSize() const {
    float s = CanvasScale();
    return {width_ / s, height_ / s};
}

Affine2 Camera::CanvasMatrix() const {
    float s = CanvasScale();
    return {s, 0, 0, -s, width_ * 0.5f, height_ * 0.5f};
}

}  // namespace turfswap
