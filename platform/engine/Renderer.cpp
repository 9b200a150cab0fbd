/*
 * Puts fills, image copies, textures and triangles on an SDL renderer by one of two routes, chosen
 * once in the constructor. On a software renderer, clears, upright fills and unscaled copies go
 * into queue_ with their own limits, and Flush draws them. On other renderers the same calls go to
 * SDL at once. Draws that SDL makes itself while the queue may hold something call Flush first,
 * because otherwise they would land beneath pictures queued before them. clip_ serves both routes:
 * Limit reads it for queued draws and SetClip hands it to SDL.
 */
#include "platform/engine/Renderer.h"

#include "platform/engine/PixelBlend.h"
#include "platform/engine/TextRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace turfswap {

namespace {
// Clamps first, so colours outside 0..1 cannot wrap round in the byte; 0.5 gives 127.5, which
// rounds to 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

// Red sits in the top byte and alpha in the lowest: opaque red is 0xFF0000FF.
uint32_t Packed(Color c) {
    return static_cast<uint32_t>(Byte(c.r)) << 24 | static_cast<uint32_t>(Byte(c.g)) << 16 |
           static_cast<uint32_t>(Byte(c.b)) << 8 | Byte(c.a);
}
}  // namespace

// art_ is built from log_, not from the moved-from parameter, so log_ must stay declared before
// art_ in the class.
Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path artDir,
                   std::function<void(const std::string&)> log, size_t imageCacheBytes, SDL_Surface* picture)
    : renderer_(renderer), log_(std::move(log)), art_(std::move(artDir), log_), cache_(imageCacheBytes) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // The flags are read only if the query succeeds; if it fails, bakes_ is false and SDL draws
    // directly.
    bakes_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (bakes_ && CanBlendInto(picture)) picture_ = picture;
    text_ = std::make_unique<TextRenderer>(renderer, log_, picture_ != nullptr);
}

Renderer::~Renderer() {
    // ClearCaches starts with a Flush, which would draw through renderer_; emptying the queue
    // makes that Flush return at once.
    queue_ = {};  // the SDL renderer may be gone already
    ClearCaches();
}

int Renderer::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::BeginFrame() {
    ++frame_;
    rasterPixels_ = 0;
    counts_ = {};
    // Queued copies hold bare texture pointers, so leftovers are drawn before the text and the
    // cache move on to the new frame.
    Flush();
    text_->DropSetAside();
    cache_.BeginFrame();
}

void Renderer::Clear(Color c) {
    if (bakes_) {
        // Queued to keep its place among the held-back draws. The limit is the whole output rather
        // than Limit(), so a clip does not restrict it, just as SDL_RenderClear ignores SDL's
        // clip.
        queue_.AddFill({0, 0, Width(), Height()}, Packed(c), true, {0, 0, Width(), Height()});
        return;
    }
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderClear(renderer_);
}

void Renderer::Flush() {
    if (queue_.Empty()) return;
    queue_.Flush(renderer_, picture_);
    SetClip(clip_);
}

// Cuts the clip to the output: x = -10 with w = 50 becomes x = 0 with w = 40. A clip wholly
// outside gives a zero size, not a negative one.
PixelRect Renderer::Limit() const {
    PixelRect screen{0, 0, Width(), Height()};
    if (!clip_) return screen;
    int x0 = std::max(clip_->x, 0), y0 = std::max(clip_->y, 0);
    int x1 = std::min(clip_->x + clip_->w, screen.w), y1 = std::min(clip_->y + clip_->h, screen.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Rasterises a small probe straight from art_, so the cache and the raster counts stay untouched,
// but each call pays for a raster.
bool Renderer::CanLoad(const std::string& image) {
    SDL_Surface* probe = art_.Rasterise(image, 16, 16);
    if (probe) SDL_FreeSurface(probe);
    return probe != nullptr;
}

void Renderer::ClearCaches() {
    // Held-back copies must be drawn while their textures still exist.
    Flush();
    cache_.Clear();
    art_.Forget();
    // These sizes point at rasters in the cache just emptied. artNumbers_ is kept, so an image has
    // the same number afterwards.
    lastRaster_.clear();
    text_->ClearCache();
}

void Renderer::Copy(SDL_Texture* texture, int x, int y, Color tint, const ImageShape* shape) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    if (bakes_) {
        // Without a shape the opaque part is left empty, so nothing beneath this copy is taken as
        // covered.
        queue_.AddCopy(texture, x, y, shape ? *shape : ImageShape{{0, 0, w, h}, {}}, Packed(tint), Limit());
        ++(tint == kWhite ? counts_.copies : counts_.tintedCopies);
        return;
    }
    // Modulation stays on the texture between draws, so it is set even for white.
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(tint.a));
    SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    ++(tint == kWhite ? counts_.copies : counts_.tintedCopies);
}

// Rounding uses floor because a plain cast goes towards zero: a corner at -0.5 must land on -1,
// not 0, to move evenly across the screen's edge.
void Renderer::CopyCentred(SDL_Texture* texture, Vec2 centre, Color tint, const ImageShape* shape) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    // Whole pixels as SDL's own copies take them: the top-left corner rounded down.
    Copy(texture, static_cast<int>(std::floor(centre.x - w * 0.5f)),
         static_cast<int>(std::floor(centre.y - h * 0.5f)), tint, shape);
}

void Renderer::DrawSolid(const Affine2& m, Vec2 min, Vec2 max, Color tint) {
    Vec2 a = m.Apply(min), b = m.Apply(max), c = m.Apply({min.x, max.y}), d = m.Apply({max.x, min.y});
    // The left edge must be vertical and the bottom edge level, within a hundredth of a pixel. A
    // quarter turn fails this and is drawn as triangles.
    bool upright = std::fabs(a.x - c.x) < 0.01f && std::fabs(a.y - d.y) < 0.01f;
    if (!upright) {
        DrawTriangles({{a, tint}, {d, tint}, {b, tint}, {a, tint}, {b, tint}, {c, tint}});
        ++counts_.transformed;
        return;
    }
    // Whole-pixel edges, so that neighbouring quads meet without a seam.
    int x0 = static_cast<int>(std::lround(std::min(a.x, b.x))),
        x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    int y0 = static_cast<int>(std::lround(std::min(a.y, b.y))),
        y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    // A quad that rounds to no whole pixel is dropped: edges at 10.1 and 10.4 both become 10.
    if (x1 <= x0 || y1 <= y0) return;
    if (bakes_) {
        queue_.AddFill({x0, y0, x1 - x0, y1 - y0}, Packed(tint), false, Limit());
        ++counts_.copies;
        return;
    }
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_SetRenderDrawColor(renderer_, Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a));
    if (Byte(tint.a) == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &r);
    // Blending is the mode set in the constructor, and later fills count on it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ++counts_.copies;
}

void Renderer::DrawTexture(SDL_Texture* texture, const Affine2& m, Vec2 min, Vec2 max, Color tint) {
    Vec2 center = m.Apply((min + max) * 0.5f);
    Vec2 ax = m.ApplyVector({max.x - min.x, 0});
    Vec2 ay = m.ApplyVector({0, min.y - max.y});  // image top to bottom
    float w = ax.Length(), h = ay.Length();
    if (w < 0.5f || h < 0.5f) return;
    // The sign of the cross product shows a flip: axes (10, 0) and (0, 20) give 200, while (-10,
    // 0) and (0, 20) give -200.
    bool mirrored = ax.x * ay.y - ax.y * ay.x < 0;
    bool upright = std::fabs(ax.y) < 0.01f && std::fabs(ay.x) < 0.01f && ax.x > 0;
    if (upright && !mirrored) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        // Within half a pixel of its own size the texture can be queued as a plain copy; otherwise
        // SDL scales it, after a Flush.
        if (bakes_ && std::fabs(w - tw) < 0.5f && std::fabs(h - th) < 0.5f) {
            CopyCentred(texture, center, tint);
            return;
        }
        Flush();
        SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
        SDL_SetTextureAlphaMod(texture, Byte(tint.a));
        SDL_FRect dst{center.x - w / 2, center.y - h / 2, w, h};
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        ++counts_.transformed;
        return;
    }
    // Rotated or mirrored: two textured triangles. The software renderer
    // draws these far faster than a rotated copy, which rotates a whole
    // surface per call.
    Flush();
    // The vertices carry the tint, so modulation left from an earlier copy would multiply with it.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_Color c{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    Vec2 topLeft = m.Apply({min.x, max.y}), topRight = m.Apply({max.x, max.y});
    Vec2 bottomLeft = m.Apply({min.x, min.y}), bottomRight = m.Apply({max.x, min.y});
    SDL_Vertex v[4] = {{{topLeft.x, topLeft.y}, c, {0, 0}},
                       {{topRight.x, topRight.y}, c, {1, 0}},
                       {{bottomRight.x, bottomRight.y}, c, {1, 1}},
                       {{bottomLeft.x, bottomLeft.y}, c, {0, 1}}};
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, kQuad, 6);
    ++counts_.transformed;
}

void Renderer::DrawTriangles(const std::vector<ColorVertex>& vertices) {
    std::vector<SDL_Vertex> sdl;
    sdl.reserve(vertices.size());
    for (auto& v : vertices)
        sdl.push_back({{v.position.x, v.position.y},
                       {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                       {0, 0}});
    // Returns before Flush, so an empty list does not break up the queue.
    if (sdl.empty()) return;
    Flush();
    SDL_RenderGeometry(renderer_, nullptr, sdl.data(), static_cast<int>(sdl.size()), nullptr, 0);
}

void Renderer::SetClip(const std::optional<PixelRect>& clip) {
    // Held-back draws carry their own clip; SDL's is set for the others.
    clip_ = clip;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // A negative size counts as zero, as Limit() treats it for queued draws.
    SDL_Rect r{clip->x, clip->y, std::max(0, clip->w), std::max(0, clip->h)};
    SDL_RenderSetClipRect(renderer_, &r);
}

bool Renderer::Screenshot(const std::filesystem::path& file) {
    // Held-back draws are not in SDL's target yet and would be absent from the pixels read.
    Flush();
    int w = Width(), h = Height();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s &&
              SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok && log_) log_("Screenshot " + file.string() + " failed: " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

}  // namespace turfswap
