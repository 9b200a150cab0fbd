// Draws an image (an SVG of assets/art) over its object's rectangle, tinted by
// a colour with alpha, on a sorting layer at an order. With no image it draws
// a solid quad of its colour. Interface images are sprite renderers on the
// "UI" layer.
#pragma once

#include "platform/engine/Drawable.h"
#include "platform/engine/Renderer.h"

namespace turfswap {

class SpriteRenderer : public Drawable {
public:
    SpriteRenderer() : Drawable("Default") {}
    std::string image;      // file in assets/art; empty = solid colour
    Color color;            // tint and alpha
    float sliceBorder = 0;  // fraction of the art at each edge kept unstretched (0 = stretch it whole)
    float sliceSize = 0;    // local units those edges take on screen

    std::unique_ptr<Component> Clone() const override { return std::make_unique<SpriteRenderer>(*this); }
    Color* TintColor() override { return &color; }
    void Draw(Renderer& r, const DrawPlacement& p) override;

private:
    DrawHistory
        history_;  // what it drew last, so a colour or size that keeps changing is not baked every frame
};

}  // namespace turfswap
