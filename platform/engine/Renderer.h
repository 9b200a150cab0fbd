// Draws on SDL's 2-D renderer: art over rectangles placed by an affine map,
// solid quads, coloured triangle lists, text textures, clipping for masks and
// screenshots. The only place besides the Engine that touches SDL's
// rendering API.
//
// Art is rasterised at the whole-pixel size it is drawn. On the software
// renderer (headless, or a window without a GPU) everything a copy would
// otherwise have to do per pixel is baked into a cached image instead: the
// rotation (in steps fine enough to move no corner by more than half a
// pixel), mirroring, the colour and its alpha (in 32 steps, so that a fade
// reuses images), and a nine-slice panel's layout, so drawing is a plain
// copy. Those copies and the upright fills are held in a DrawQueue until the
// frame is drawn (Flush): nothing is drawn where a later opaque picture
// covers it, and opaque middles are copied without blending. A colour that keeps changing (a tween) is drawn
// as a tinted copy of the untinted image until it settles. A GPU renderer gets the art at its size and turns
// and tints it itself. The images live in an ImageCache under a byte budget (`imageCacheMiB` in engine.json).
#pragma once

#include "platform/engine/ArtRaster.h"
#include "platform/engine/DrawQueue.h"
#include "platform/engine/ImageCache.h"
#include "platform/engine/Math.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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

// What a drawing component remembers of its last draws: its colour and pixel
// size and the frames they last changed in. A colour or size that keeps
// changing is not baked into a new image every frame.
struct DrawHistory {
    uint32_t rgb = 0;
    int width = -1, height = -1;  // none drawn yet
    long colourChanged = -1000, sizeChanged = -1000;
};

// How the draws of the current frame reached SDL.
struct DrawCounts {
    int copies = 0;        // plain copies of unscaled, untinted images
    int tintedCopies = 0;  // unscaled copies with SDL's colour or alpha modulation
    int transformed = 0;   // scaled, turned or sheared by SDL
    int baked = 0;         // images made this frame (rasterised or baked)
};

class Renderer {
public:
    static constexpr size_t kDefaultImageCacheBytes = size_t{64} << 20;

    // Wraps a renderer (not owned); art is read from artDir. `picture` is the
    // software renderer's target, when the caller made it (not owned): copies
    // are then drawn into it by the renderer itself.
    Renderer(SDL_Renderer* renderer, std::filesystem::path artDir,
             std::function<void(const std::string&)> log, size_t imageCacheBytes = kDefaultImageCacheBytes,
             SDL_Surface* picture = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Output size in pixels.
    int Width() const;
    int Height() const;
    // Starts a frame's drawing: counts, budgets and the cache's frame.
    void BeginFrame();
    // Clears to a colour.
    void Clear(Color color);
    // Draws an image over the local rectangle min..max placed by toPixels; an
    // empty image name draws a solid quad. `history` is the drawing
    // component's own (none: a colour and size that may change every draw).
    void DrawImage(const std::string& image, const Affine2& toPixels, Vec2 min, Vec2 max, Color tint,
                   DrawHistory* history = nullptr);
    // Draws an image in nine pieces: the outer `border` fraction of the art on
    // each side keeps its shape at `borderLocal` units (rounded corners of a
    // stretched panel) and only the middle stretches. Rotated placements fall
    // back to a plain stretch.
    void DrawImageSliced(const std::string& image, const Affine2& toPixels, Vec2 min, Vec2 max, Color tint,
                         float border, float borderLocal, DrawHistory* history = nullptr);
    // Draws a texture over a local rectangle; at the texture's own size and
    // upright it is copied pixel for pixel. The texture must last until the
    // frame is drawn.
    void DrawTexture(SDL_Texture* texture, const Affine2& toPixels, Vec2 min, Vec2 max, Color tint);
    // Draws untextured triangles (three vertices each).
    void DrawTriangles(const std::vector<ColorVertex>& vertices);
    // Restricts drawing to a rectangle; none lifts the restriction.
    void SetClip(const std::optional<PixelRect>& clip);
    // Draws what the frame holds back (the engine does at the end of each
    // frame, and every draw SDL makes itself first).
    void Flush();
    // Whether an image file exists and rasterises.
    bool CanLoad(const std::string& image);
    // Drops every cached image and text and reads the art again (after a resize).
    void ClearCaches();
    // Writes the current picture to a PNG file; false with a log line on failure.
    bool Screenshot(const std::filesystem::path& file);
    // Number of images rasterised from art so far.
    int Rasterisations() const { return rasterisations_; }
    // The current frame's draws so far.
    const DrawCounts& Counts() const { return counts_; }
    // Bytes and number of the images cached.
    size_t ImageCacheBytes() const { return cache_.Bytes(); }
    size_t ImageCacheEntries() const { return cache_.Entries(); }
    // Whether turns, colours and slices are baked into images (the software renderer).
    bool Bakes() const { return bakes_; }
    // The text drawer sharing this renderer.
    TextRenderer& Text() { return *text_; }
    SDL_Renderer* Sdl() const { return renderer_; }

private:
    struct Placement;
    struct Bake;
    struct Settled {
        bool colour, size;
    };
    int ArtNumber(const std::string& image);
    // Notes this draw's colour and size in the history; whether each has settled.
    Settled Observe(DrawHistory* history, Color tint, int w, int h);
    // The colour to fold into a baked image, 0xRRGGBBAA (white: modulate the copy instead).
    uint32_t BakedTint(Color tint, bool settled) const;
    // The image for a key from the cache, or made now; while a size keeps
    // changing and this frame has rasterised enough (not `exact`), one
    // resized from the art's last raster. None when the art is missing.
    SDL_Texture* Fetch(const std::string& image, const ImageKey& key, const Bake& bake, bool exact,
                       ImageShape* shape);
    SDL_Texture* Make(const std::string& image, const ImageKey& key, const Bake& bake, ImageShape* shape);
    // The art rasterised at w x h, or (coarse) resized from its last raster.
    SDL_Surface* Raster(const std::string& image, int art, int w, int h, bool coarse);
    // Copies an image unscaled with its top-left at a pixel, modulated by
    // `tint` when it is not white; `shape` is the image's (none: all of it
    // visible, none of it known to be opaque).
    void Copy(SDL_Texture* texture, int x, int y, Color tint, const ImageShape* shape = nullptr);
    // Copies an image unscaled centred on a point.
    void CopyCentred(SDL_Texture* texture, Vec2 centre, Color tint, const ImageShape* shape = nullptr);
    // The clip, on screen.
    PixelRect Limit() const;
    void DrawSolid(const Affine2& toPixels, Vec2 min, Vec2 max, Color tint);

    SDL_Renderer* renderer_;
    std::function<void(const std::string&)> log_;
    bool bakes_ = false;
    SDL_Surface* picture_ = nullptr;  // drawn into directly; none: SDL draws everything
    ArtRaster art_;
    ImageCache cache_;
    std::unordered_map<std::string, int> artNumbers_;
    std::unordered_map<int, std::pair<int, int>> lastRaster_;  // art -> size of its last raster
    long frame_ = 0;
    long rasterPixels_ = 0;  // rasterised this frame
    int rasterisations_ = 0;
    DrawCounts counts_;
    DrawQueue queue_;
    std::optional<PixelRect> clip_;
    std::unique_ptr<TextRenderer> text_;
};

}  // namespace turfswap
