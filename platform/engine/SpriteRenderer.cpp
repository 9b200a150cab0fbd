#include "engine/SpriteRenderer.h"

#include "engine/Renderer.h"

namespace turfswap {

void SpriteRenderer::Draw(Renderer& r, const DrawPlacement& p) {
    r.DrawImage(image, p.toPixels, p.rectMin, p.rectMax, color);
}

}  // namespace turfswap
