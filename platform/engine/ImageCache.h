// The renderer's images, kept least recently used first out under a byte
// budget: art rasterised at a pixel size (CPU pictures, the sources of
// everything else) and the textures drawn from them, each baked at the exact
// size, rotation, mirroring, colour and nine-slice layout it is drawn with,
// so that drawing is a plain copy. An entry drawn in the current frame is
// never dropped to make room; the budget is met again once the frame is over.
#pragma once

#include "platform/engine/ImageBaking.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

struct SDL_Surface;
struct SDL_Texture;

namespace turfswap {

// What an image is: the art and how it was baked.
struct ImageKey {
    int art = 0;                  // the art's number (the renderer numbers art names)
    int width = 0, height = 0;    // pixels of the art before rotation (a nine-slice: the panel's)
    int angle = 0;                // rotation in 1/64 degree, clockwise on screen; 0 upright
    bool mirrored = false;        // flipped top to bottom before the rotation
    bool texture = true;          // a texture to draw; false: the CPU raster of the art
    uint32_t tint = 0xFFFFFFFFu;  // colour folded in, 0xRRGGBBAA; white = none
    int sliceBorder = 0;          // nine-slice: the border's pixels on screen (0 = not sliced)
    int sliceFraction = 0;        // nine-slice: the border's share of the art, in 1/4096
    bool coarse = false;          // made from a raster resized from another size, while a size animates
    bool operator==(const ImageKey&) const = default;
};

struct ImageKeyHash {
    size_t operator()(const ImageKey& k) const;
};

class ImageCache {
public:
    explicit ImageCache(size_t budgetBytes) : budget_(budgetBytes) {}
    ~ImageCache() { Clear(); }
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Starts a frame: drops what the last frame held over the budget; entries
    // used from now on are this frame's.
    void BeginFrame() {
        ++frame_;
        Trim();
    }
    // The texture or raster under a key, marked as used this frame; none when
    // absent. A texture's shape is given when asked for.
    SDL_Texture* FindTexture(const ImageKey& key, ImageShape* shape = nullptr);
    SDL_Surface* FindRaster(const ImageKey& key);
    // Takes ownership of a texture or raster under a key, then drops the least
    // recently used entries not used this frame while over the budget.
    void AddTexture(const ImageKey& key, SDL_Texture* texture, size_t bytes, const ImageShape& shape = {});
    void AddRaster(const ImageKey& key, SDL_Surface* raster);
    // Drops everything (after a resize, or when the renderer goes).
    void Clear();

    size_t Bytes() const { return bytes_; }
    size_t Entries() const { return entries_.size(); }
    size_t Budget() const { return budget_; }

private:
    struct Entry {
        ImageKey key;
        SDL_Texture* texture = nullptr;
        SDL_Surface* raster = nullptr;
        size_t bytes = 0;
        long usedInFrame = 0;
        ImageShape shape;
    };
    using Order = std::list<Entry>;  // most recently used first
    Entry* Find(const ImageKey& key);
    void Add(Entry entry);
    void Trim();
    static void Free(Entry& entry);

    size_t budget_;
    size_t bytes_ = 0;
    long frame_ = 0;
    Order order_;
    std::unordered_map<ImageKey, Order::iterator, ImageKeyHash> entries_;
};

}  // namespace turfswap
