/*
 * Draws the image with fixed borders when sliceBorder is positive, otherwise stretched whole,
 * passing the same draw history either way.
 */
#include "platform/engine/SpriteRenderer.h"

#include "platform/engine/Renderer.h"

namespace turfswap {

void SpriteRenderer::Draw(Renderer& r, const DrawPlacement& p) {
    if (sliceBorder > 0)
        r.DrawImageSliced(image, p.toPixels, p.rectMin, p.rectMax, color, sliceBorder, sliceSize, &history_);
    else
        r.DrawImage(image, p.toPixels, p.rectMin, p.rectMax, color, &history_);
}

}  // namespace turfswap
