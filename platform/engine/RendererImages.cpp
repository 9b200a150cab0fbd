// The renderer's art: each draw finds (or makes) the image baked for its
// pixel size, turn, mirroring, colour and nine-slice layout, and copies it.
#include "platform/engine/ImageBaking.h"
#include "platform/engine/PixelBlend.h"
#include "platform/engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace turfswap {

namespace {
// A colour or size that changed fewer frames ago than this is still moving.
constexpr long kSettleFrames = 10;
// Pixels of art one frame may rasterise for sizes that keep changing; past
// that, such sizes are resized from the art's last raster until they settle.
constexpr long kRasterPixelsPerFrame = 1 << 15;
// Turns are baked in steps of 1/64 degree at the finest.
constexpr int kAngleUnits = 64;
// The alpha of a baked colour has this many steps above nought.
constexpr int kAlphaSteps = 31;
constexpr uint32_t kNoTint = 0xFFFFFFFFu;

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

uint32_t Packed(Color c) {
    return static_cast<uint32_t>(Byte(c.r)) << 24 | static_cast<uint32_t>(Byte(c.g)) << 16 |
           static_cast<uint32_t>(Byte(c.b)) << 8 | Byte(c.a);
}

Color Unpacked(uint32_t v) {
    auto f = [v](int shift) { return static_cast<float>((v >> shift) & 0xFF) / 255.0f; };
    return {f(24), f(16), f(8), f(0)};
}

// The turn of an art of w x h in steps that move its corners by at most half
// a pixel: a degree for most sprites, finer for large ones.
int QuantisedAngle(float degrees, int w, int h) {
    float halfDiagonal = 0.5f * std::sqrt(static_cast<float>(w * w + h * h));
    float finest = 180.0f / std::numbers::pi_v<float> / std::max(halfDiagonal, 1.0f);
    int step = kAngleUnits;
    while (step > 1 && static_cast<float>(step) / kAngleUnits > finest) step /= 2;
    int q = static_cast<int>(std::lround(degrees * kAngleUnits / static_cast<float>(step))) * step;
    constexpr int kHalfTurn = 180 * kAngleUnits;
    while (q > kHalfTurn) q -= 2 * kHalfTurn;
    while (q <= -kHalfTurn) q += 2 * kHalfTurn;
    return q;
}
}  // namespace

// Where an art lands on screen.
struct Renderer::Placement {
    Vec2 centre;
    float w = 0, h = 0;         // pixels along the art's own axes
    int width = 0, height = 0;  // the same in whole pixels
    float degrees = 0;          // clockwise on screen
    bool mirrored = false;      // drawn flipped (the flip is taken top to bottom)
    bool orthogonal = true;     // no shear: a turned and mirrored rectangle

    Placement(const Affine2& m, Vec2 min, Vec2 max) {
        centre = m.Apply((min + max) * 0.5f);
        Vec2 ax = m.ApplyVector({max.x - min.x, 0});
        Vec2 ay = m.ApplyVector({0, min.y - max.y});  // the art's top to bottom
        w = ax.Length();
        h = ay.Length();
        width = std::max(1, static_cast<int>(std::lround(w)));
        height = std::max(1, static_cast<int>(std::lround(h)));
        mirrored = ax.x * ay.y - ax.y * ay.x < 0;
        orthogonal = std::fabs(ax.x * ay.x + ax.y * ay.y) <= 1e-3f * w * h;
        degrees = std::atan2(ax.y, ax.x) * 180.0f / std::numbers::pi_v<float>;
    }
};

// What a texture needs besides its key: the raster's size and the slicing.
struct Renderer::Bake {
    int rasterWidth = 0, rasterHeight = 0;
    float sliceFraction = 0;  // 0: not sliced
};

int Renderer::ArtNumber(const std::string& image) {
    auto [it, added] = artNumbers_.try_emplace(image, static_cast<int>(artNumbers_.size()) + 1);
    return it->second;
}

Renderer::Settled Renderer::Observe(DrawHistory* history, Color tint, int w, int h) {
    // Without a history (a particle) the colour may change every draw; the sizes are small.
    if (!history) return {false, true};
    uint32_t rgb = Packed(tint) >> 8;
    bool first = history->width < 0;
    if (!first && rgb != history->rgb) history->colourChanged = frame_;
    if (!first && (w != history->width || h != history->height)) history->sizeChanged = frame_;
    history->rgb = rgb;
    history->width = w;
    history->height = h;
    return {frame_ - history->colourChanged >= kSettleFrames, frame_ - history->sizeChanged >= kSettleFrames};
}

uint32_t Renderer::BakedTint(Color tint, bool settled) const {
    if (!bakes_ || !settled) return kNoTint;
    int alpha = static_cast<int>(std::lround(Clamp01(tint.a) * kAlphaSteps));
    if (alpha == 0) return kNoTint;  // nearly gone: modulate exactly
    return Packed({tint.r, tint.g, tint.b, static_cast<float>(alpha) / kAlphaSteps});
}

SDL_Surface* Renderer::Raster(const std::string& image, int art, int w, int h, bool coarse) {
    ImageKey key;
    key.art = art;
    key.width = w;
    key.height = h;
    key.texture = false;
    key.coarse = coarse;
    if (SDL_Surface* r = cache_.FindRaster(key)) return r;
    SDL_Surface* raster = nullptr;
    if (coarse) {
        auto last = lastRaster_.find(art);
        if (last == lastRaster_.end()) return nullptr;
        ImageKey source = key;
        source.coarse = false;
        source.width = last->second.first;
        source.height = last->second.second;
        SDL_Surface* from = cache_.FindRaster(source);
        if (!from) return nullptr;
        raster = ImageBaking::Resize(from, w, h);
    } else {
        raster = art_.Rasterise(image, w, h);
        if (!raster) return nullptr;
        ++rasterisations_;
        rasterPixels_ += static_cast<long>(w) * h;
        lastRaster_[art] = {w, h};
    }
    cache_.AddRaster(key, raster);
    return raster;
}

SDL_Texture* Renderer::Make(const std::string& image, const ImageKey& key, const Bake& bake,
                            ImageShape* shape) {
    SDL_Surface* raster = Raster(image, key.art, bake.rasterWidth, bake.rasterHeight, key.coarse);
    if (!raster) return nullptr;
    SDL_Surface* baked = raster;
    Color tint = key.tint == kNoTint ? kWhite : Unpacked(key.tint);
    if (bake.sliceFraction > 0)
        baked = ImageBaking::Slice(raster, key.width, key.height, bake.sliceFraction, key.sliceBorder, tint);
    else if (key.angle != 0 || key.mirrored || key.tint != kNoTint)
        baked = ImageBaking::Turn(raster, static_cast<float>(key.angle) / kAngleUnits, key.mirrored, tint);
    if (!baked) return nullptr;
    SDL_Texture* texture = MakeTexture(renderer_, baked, picture_ != nullptr);
    *shape = bakes_ ? ImageBaking::Shape(baked) : ImageShape{{0, 0, baked->w, baked->h}, {}};
    // Pixels kept beside a texture count twice.
    size_t bytes = static_cast<size_t>(baked->w) * static_cast<size_t>(baked->h) * (picture_ ? 8 : 4);
    if (baked != raster) SDL_FreeSurface(baked);
    if (!texture) return nullptr;
    cache_.AddTexture(key, texture, bytes, *shape);
    ++counts_.baked;
    return texture;
}

SDL_Texture* Renderer::Fetch(const std::string& image, const ImageKey& key, const Bake& bake, bool exact,
                             ImageShape* shape) {
    if (SDL_Texture* t = cache_.FindTexture(key, shape)) return t;
    if (!exact) {
        ImageKey coarse = key;
        coarse.coarse = true;
        if (SDL_Texture* t = cache_.FindTexture(coarse, shape)) return t;
        if (SDL_Texture* t = Make(image, coarse, bake, shape)) return t;
    }
    return Make(image, key, bake, shape);
}

void Renderer::DrawImage(const std::string& image, const Affine2& m, Vec2 min, Vec2 max, Color tint,
                         DrawHistory* history) {
    if (tint.a <= 0) return;
    if (image.empty()) {
        DrawSolid(m, min, max, tint);
        return;
    }
    Placement p(m, min, max);
    if (p.w < 0.5f || p.h < 0.5f) return;
    Settled settled = Observe(history, tint, p.width, p.height);
    // Sheared art, and any art on a GPU, is turned and tinted by SDL.
    bool baked = bakes_ && p.orthogonal;
    ImageKey key;
    key.art = ArtNumber(image);
    key.width = p.width;
    key.height = p.height;
    if (baked) {
        key.angle = QuantisedAngle(p.degrees, p.width, p.height);
        key.mirrored = p.mirrored;
        key.tint = BakedTint(tint, settled.colour);
    }
    Bake bake{p.width, p.height, 0};
    bool exact =
        settled.size || rasterPixels_ + static_cast<long>(p.width) * p.height <= kRasterPixelsPerFrame;
    ImageShape shape;
    SDL_Texture* texture = Fetch(image, key, bake, exact, &shape);
    if (!texture) return;
    Color modulation = key.tint == kNoTint ? tint : kWhite;
    if (baked)
        CopyCentred(texture, p.centre, modulation, &shape);
    else
        DrawTexture(texture, m, min, max, modulation);
}

void Renderer::DrawImageSliced(const std::string& image, const Affine2& m, Vec2 min, Vec2 max, Color tint,
                               float border, float borderLocal, DrawHistory* history) {
    bool upright = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0 && m.d < 0;
    float half = std::min(max.x - min.x, max.y - min.y) * 0.5f;
    borderLocal = std::min(borderLocal, half);
    if (!upright || image.empty() || border <= 0 || border >= 0.5f || borderLocal <= 0) {
        DrawImage(image, m, min, max, tint, history);
        return;
    }
    if (tint.a <= 0) return;
    // Whole-pixel edges, so that neighbouring panels meet without a seam.
    int x0 = static_cast<int>(std::lround(m.Apply(min).x)),
        x1 = static_cast<int>(std::lround(m.Apply(max).x));
    int y0 = static_cast<int>(std::lround(m.Apply(max).y)),
        y1 = static_cast<int>(std::lround(m.Apply(min).y));
    if (x1 <= x0 || y1 <= y0) return;
    float borderPx = borderLocal * m.a;
    // The art at the size that draws its border at borderPx, in its own shape.
    int side = std::max(1, static_cast<int>(std::lround(borderPx / border)));
    float aspect = art_.Aspect(image);
    Bake bake{aspect >= 1 ? side : std::max(1, static_cast<int>(std::lround(side * aspect))),
              aspect >= 1 ? std::max(1, static_cast<int>(std::lround(side / aspect))) : side, border};
    Settled settled = Observe(history, tint, x1 - x0, y1 - y0);
    ImageKey key;
    key.art = ArtNumber(image);
    key.width = x1 - x0;
    key.height = y1 - y0;
    key.tint = BakedTint(tint, settled.colour);
    key.sliceBorder = std::max(1, static_cast<int>(std::lround(borderPx)));
    key.sliceFraction = static_cast<int>(std::lround(border * 4096));
    bool exact = settled.size || rasterPixels_ + static_cast<long>(bake.rasterWidth) * bake.rasterHeight <=
                                     kRasterPixelsPerFrame;
    ImageShape shape;
    SDL_Texture* texture = Fetch(image, key, bake, exact, &shape);
    if (!texture) return;
    Color modulation = key.tint == kNoTint ? tint : kWhite;
    if (bakes_)
        Copy(texture, x0, y0, modulation, &shape);
    else
        DrawTexture(texture, m, min, max, modulation);
}

}  // namespace turfswap
