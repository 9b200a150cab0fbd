// The orthographic game camera and the screen it draws to. It maps world
// units (y up) to pixels (y down) and gives the interface canvas its size: a
// 9:16 design space scaled to fit the screen, so the same scene runs on any
// screen shape with interface regions anchored to the real screen edges.
#pragma once

#include "platform/engine/Math.h"

namespace turfswap {

class Camera {
public:
    float orthographicSize = 5;  // half the visible world height, world units
    float minWidth = 0;          // world width always in view: narrow screens see more height instead
    Vec2 position;               // world point at the screen centre
    Color background{0.1f, 0.1f, 0.12f, 1};  // clear colour

    // Sets the screen size in pixels and the design size of the canvas.
    void SetScreen(int widthPx, int heightPx, Vec2 designSize);
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // Screen width divided by height.
    float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Half the visible world height after keeping minWidth in view.
    float EffectiveSize() const;
    // Pixels per world unit.
    float PixelsPerUnit() const { return static_cast<float>(height_) / (2 * EffectiveSize()); }
    // World point to pixel and back.
    Vec2 WorldToPixel(Vec2 world) const;
    Vec2 PixelToWorld(Vec2 pixel) const;
    // World point to screen fractions (0,0 bottom-left, 1,1 top-right) and back.
    Vec2 WorldToViewport(Vec2 world) const;
    Vec2 ViewportToWorld(Vec2 viewport) const;
    // Map from world units to pixels.
    Affine2 WorldMatrix() const;
    // Pixels per design unit of the canvas (fits the design size in the screen).
    float CanvasScale() const;
    // Canvas size in design units: the design size stretched to the screen's shape.
    Vec2 CanvasSize() const;
    // Map from canvas units (origin at the screen centre, y up) to pixels.
    Affine2 CanvasMatrix() const;

private:
    int width_ = 540;
    int height_ = 960;
    Vec2 design_{540, 960};
};

}  // namespace turfswap
