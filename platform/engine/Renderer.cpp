#include "platform/engine/Renderer.h"

#include "platform/engine/TextRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace turfswap {

namespace {
// Images are rasterised at the next size step above what is drawn, so an
// animated scale reuses a few rasterisations instead of making one per frame.
constexpr int kMinImageStep = 16;
constexpr int kMaxImageSize = 2048;

int SizeStep(float px) {
    int step = kMinImageStep;
    while (step < px && step < kMaxImageSize) step *= 2;
    return step;
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}
}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path artDir,
                   std::function<void(const std::string&)> log)
    : renderer_(renderer),
      artDir_(std::move(artDir)),
      log_(std::move(log)),
      text_(std::make_unique<TextRenderer>(renderer, log_)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    ClearCaches();
    if (white_) SDL_DestroyTexture(white_);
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

void Renderer::Clear(Color c) {
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderClear(renderer_);
}

SDL_Texture* Renderer::White() {
    if (!white_) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
        white_ = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    return white_;
}

SDL_Texture* Renderer::Image(const std::string& image, float widthPx, float heightPx) {
    int step = SizeStep(std::max(widthPx, heightPx));
    auto key = std::make_pair(image, step);
    if (auto it = images_.find(key); it != images_.end()) return it->second;
    if (missing_.count(image)) return nullptr;
    std::filesystem::path file = artDir_ / image;
    SDL_Surface* surface = nullptr;
    std::string why;
    if (file.extension() == ".svg") {
        // Only hand real SVG text to the rasteriser (it leaks on some garbage).
        std::ifstream in(file, std::ios::binary);
        std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && svg.empty()) {
            why = "cannot be read";
        } else if (svg.find("<svg") == std::string::npos) {
            why = "is not an SVG file";
        } else {
            // Keep the art's own shape: the longer side gets the size step.
            float aspect = heightPx > 0 ? widthPx / heightPx : 1;
            int w = aspect >= 1 ? step : std::max(1, static_cast<int>(std::lround(step * aspect)));
            int h = aspect >= 1 ? std::max(1, static_cast<int>(std::lround(step / aspect))) : step;
            SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
            surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
            if (rw) SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(file.string().c_str());
    }
    if (!surface && why.empty()) why = IMG_GetError();
    if (!surface) {
        missing_[image] = true;
        if (log_) log_("Image \"" + image + "\" cannot be loaded from " + file.string() + ": " + why);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++rasterisations_;
    images_[key] = texture;
    return texture;
}

bool Renderer::CanLoad(const std::string& image) {
    return Image(image, kMinImageStep, kMinImageStep) != nullptr;
}

void Renderer::ClearCaches() {
    for (auto& [key, texture] : images_) SDL_DestroyTexture(texture);
    images_.clear();
    missing_.clear();
    text_->ClearCache();
}

void Renderer::DrawImage(const std::string& image, const Affine2& m, Vec2 min, Vec2 max, Color tint) {
    if (tint.a <= 0) return;
    Vec2 ax = m.ApplyVector({max.x - min.x, 0});
    Vec2 ay = m.ApplyVector({0, max.y - min.y});
    SDL_Texture* texture = image.empty() ? White() : Image(image, ax.Length(), ay.Length());
    if (texture) DrawTexture(texture, m, min, max, tint);
}

void Renderer::DrawImageSliced(const std::string& image, const Affine2& m, Vec2 min, Vec2 max, Color tint,
                               float border, float borderLocal) {
    bool upright = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0 && m.d < 0;
    float half = std::min(max.x - min.x, max.y - min.y) * 0.5f;
    borderLocal = std::min(borderLocal, half);
    if (!upright || image.empty() || border <= 0 || border >= 0.5f || borderLocal <= 0) {
        DrawImage(image, m, min, max, tint);
        return;
    }
    if (tint.a <= 0) return;
    float borderPx = borderLocal * m.a;
    SDL_Texture* texture = Image(image, borderPx / border, borderPx / border);
    if (!texture) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(tint.a));
    const float sx[4] = {0, border * tw, tw - border * tw, static_cast<float>(tw)};
    const float sy[4] = {0, border * th, th - border * th, static_cast<float>(th)};
    // Pixel edges of the pieces: left to right, and top (max.y) to bottom.
    // Whole-pixel edges, so neighbouring pieces meet without a seam.
    auto px = [](float v) { return std::round(v); };
    const float dx[4] = {px(m.Apply({min.x, 0}).x), px(m.Apply({min.x + borderLocal, 0}).x),
                         px(m.Apply({max.x - borderLocal, 0}).x), px(m.Apply({max.x, 0}).x)};
    const float dy[4] = {px(m.Apply({0, max.y}).y), px(m.Apply({0, max.y - borderLocal}).y),
                         px(m.Apply({0, min.y + borderLocal}).y), px(m.Apply({0, min.y}).y)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{static_cast<int>(std::lround(sx[col])), static_cast<int>(std::lround(sy[row])),
                         static_cast<int>(std::lround(sx[col + 1] - sx[col])),
                         static_cast<int>(std::lround(sy[row + 1] - sy[row]))};
            SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0)
                SDL_RenderCopyF(renderer_, texture, &src, &dst);
        }
}

void Renderer::DrawTexture(SDL_Texture* texture, const Affine2& m, Vec2 min, Vec2 max, Color tint) {
    Vec2 center = m.Apply((min + max) * 0.5f);
    Vec2 ax = m.ApplyVector({max.x - min.x, 0});
    Vec2 ay = m.ApplyVector({0, min.y - max.y});  // image top to bottom
    float w = ax.Length(), h = ay.Length();
    if (w < 0.5f || h < 0.5f) return;
    bool mirrored = ax.x * ay.y - ax.y * ay.x < 0;
    bool upright = std::fabs(ax.y) < 0.01f && std::fabs(ay.x) < 0.01f && ax.x > 0;
    if (upright && !mirrored) {
        SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
        SDL_SetTextureAlphaMod(texture, Byte(tint.a));
        SDL_FRect dst{center.x - w / 2, center.y - h / 2, w, h};
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        return;
    }
    // Rotated or mirrored: two textured triangles. The software renderer
    // draws these far faster than a rotated copy, which rotates a whole
    // surface per call.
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
}

void Renderer::DrawTriangles(const std::vector<ColorVertex>& vertices) {
    std::vector<SDL_Vertex> sdl;
    sdl.reserve(vertices.size());
    for (auto& v : vertices)
        sdl.push_back({{v.position.x, v.position.y},
                       {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                       {0, 0}});
    if (!sdl.empty())
        SDL_RenderGeometry(renderer_, nullptr, sdl.data(), static_cast<int>(sdl.size()), nullptr, 0);
}

void Renderer::SetClip(const std::optional<PixelRect>& clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, std::max(0, clip->w), std::max(0, clip->h)};
    SDL_RenderSetClipRect(renderer_, &r);
}

bool Renderer::Screenshot(const std::filesystem::path& file) {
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
