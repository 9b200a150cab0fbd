/*
 * Renders the label's text at the pixel size it has on screen, then draws the texture scaled back
 * into local units, so its pixels match the screen's. With fontSize 32 at 1.5 pixels per unit, the
 * text is rendered at 48 px.
 */
#include "platform/engine/TextLabel.h"

#include "platform/engine/Renderer.h"

#include <cmath>

namespace turfswap {

void TextLabel::Draw(Renderer& r, const DrawPlacement& p) {
    if (text.empty() || color.a <= 0) return;
    float pixelsPerUnit = p.toPixels.ApplyVector({0, 1}).Length();
    int sizePx = static_cast<int>(std::lround(fontSize * pixelsPerUnit));
    if (sizePx < 1) return;
    int wrapPx = wrap ? static_cast<int>((p.rectMax.x - p.rectMin.x) * pixelsPerUnit) : 0;
    // Alpha is applied when drawing, so a fading label keeps finding the same cached texture.
    Color opaque{color.r, color.g, color.b, 1};
    TextTexture t = r.Text().Render(text, sizePx, bold, wrapPx, align, opaque);
    if (!t.texture) return;
    float w = t.width / pixelsPerUnit, h = t.height / pixelsPerUnit;
    float x0 = align == TextAlign::Left     ? p.rectMin.x
               : align == TextAlign::Center ? (p.rectMin.x + p.rectMax.x - w) / 2
                                            : p.rectMax.x - w;
    float y0 = (p.rectMin.y + p.rectMax.y - h) / 2;
    r.DrawTexture(t.texture, p.toPixels, {x0, y0}, {x0 + w, y0 + h}, {1, 1, 1, color.a});
}

}  // namespace turfswap
