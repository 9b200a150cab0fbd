// Draws on SDL's 2-D renderer: textured quads placed by an affine map, SVG art
// rasterised at the pixel size the screen needs (cached per size step and
// rasterised again after a resize), solid quads, coloured triangle strips,
// clipping for masks and screenshots. The only place besides the Engine that
// touches SDL's rendering API.
#pragma once

#include "platform/engine/Math.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace turfswap {

class TextRenderer;

// A vertex of a coloured triangle list, in pixels.
struct ColorVertex {
    Vec2 position;
    Color color;
};

class Renderer {
public:
    // Wraps a renderer (not owned); art is read from artDir.
    Renderer(SDL_Renderer* renderer, std::filesystem::path artDir,
             std::function<void(const std::string&)> log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Output size in pixels.
    int Width() const;
    int Height() const;
    // Clears to a colour.
    void Clear(Color color);
    // Draws an image over the local rectangle min..max placed by toPixels; an
    // empty image name draws a solid quad.
    void DrawImage(const std::string& image, const Affine2& toPixels, Vec2 min, Vec2 max, Color tint);
    // Draws an image in nine pieces: the outer `border` fraction of the art on
    // each side keeps its shape at `borderLocal` units (rounded corners of a
    // stretched panel) and only the middle stretches. Rotated placements fall
    // back to a plain stretch.
    void DrawImageSliced(const std::string& image, const Affine2& toPixels, Vec2 min, Vec2 max, Color tint,
                         float border, float borderLocal);
    // Draws a texture over a local rectangle.
    void DrawTexture(SDL_Texture* texture, const Affine2& toPixels, Vec2 min, Vec2 max, Color tint);
    // Draws untextured triangles (three vertices each).
    void DrawTriangles(const std::vector<ColorVertex>& vertices);
    // Restricts drawing to a rectangle; none lifts the restriction.
    void SetClip(const std::optional<PixelRect>& clip);
    // Whether an image file exists and rasterises.
    bool CanLoad(const std::string& image);
    // Drops every rasterised image (after a resize).
    void ClearCaches();
    // Writes the current picture to a PNG file; false with a log line on failure.
    bool Screenshot(const std::filesystem::path& file);
    // Number of images rasterised so far (cache misses).
    int Rasterisations() const { return rasterisations_; }
    // The text drawer sharing this renderer.
    TextRenderer& Text() { return *text_; }
    SDL_Renderer* Sdl() const { return renderer_; }

private:
    SDL_Texture* Image(const std::string& image, float widthPx, float heightPx);
    SDL_Texture* White();

    SDL_Renderer* renderer_;
    std::filesystem::path artDir_;
    std::function<void(const std::string&)> log_;
    std::map<std::pair<std::string, int>, SDL_Texture*> images_;
    std::map<std::string, bool> missing_;
    SDL_Texture* white_ = nullptr;
    int rasterisations_ = 0;
    std::unique_ptr<TextRenderer> text_;
};

}  // namespace turfswap
