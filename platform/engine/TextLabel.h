// Interface text drawn with the DejaVu fonts: size in the object's own units,
// colour tags inside the text, optional wrapping to the object's width, and
// horizontal alignment; the text is centred vertically in the rectangle.
#pragma once

#include "platform/engine/Drawable.h"
#include "platform/engine/TextRenderer.h"

namespace turfswap {

class TextLabel : public Drawable {
public:
    TextLabel() : Drawable("UI") {}
    std::string text;     // may hold "<color=#RRGGBB>" ... "</color>" tags
    float fontSize = 32;  // line size in local units
    Color color;          // colour of untagged text, and alpha of all of it
    bool bold = false;
    bool wrap = false;  // wrap to the rectangle's width
    TextAlign align = TextAlign::Center;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<TextLabel>(*this); }
    Color* TintColor() override { return &color; }
    void Draw(Renderer& r, const DrawPlacement& p) override;
};

}  // namespace turfswap
