// The software renderer's copies and fills of a frame, held back until the
// frame is drawn, so that nothing is drawn where a later opaque picture
// covers it (the clear under the board, the glow under the board's
// background), and each copy is drawn as its opaque middle copied outright
// and only its other visible pixels blended. Every pixel ends the same as if
// each draw had been made in turn. Given the renderer's own picture, the
// queue draws into it itself where it holds the pixels of a copy
// (`MakeTexture`), ending as SDL's blits end, and leaves the rest to SDL.
#pragma once

#include "platform/engine/ImageBaking.h"
#include "platform/engine/Math.h"

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace turfswap {

class DrawQueue {
public:
    // An unscaled copy of a texture with its top-left at x, y, modulated by
    // the colour (0xRRGGBBAA) and clipped; `shape` is the texture's.
    // The texture must last until the flush.
    void AddCopy(SDL_Texture* texture, int x, int y, const ImageShape& shape, uint32_t rgba,
                 const PixelRect& clip);
    // A rectangle filled with a colour, blended unless `replace` (then every
    // pixel takes the colour as it is, as a clear does) or the colour is opaque.
    void AddFill(const PixelRect& rect, uint32_t rgba, bool replace, const PixelRect& clip);
    bool Empty() const { return items_.empty(); }
    // Draws what is held, in order, leaving the renderer's clip off; into
    // `picture` itself (the renderer's target, 32-bit ARGB) where it can.
    void Flush(SDL_Renderer* renderer, SDL_Surface* picture = nullptr);

private:
    struct Item {
        SDL_Texture* texture = nullptr;  // none: a fill
        int x = 0, y = 0;                // where the texture's top-left lands
        PixelRect area;                  // on screen, clipped
        PixelRect opaque;                // on screen, clipped: every pixel fully opaque
        uint32_t rgba = 0xFFFFFFFFu;
        bool replace = false;
    };
    // A piece of an item to draw, and whether it is copied outright.
    struct Piece {
        PixelRect rect;
        bool outright;
    };
    void Draw(SDL_Renderer* renderer, const Item& item, const Piece& piece);
    // Draws a piece into the picture; false when its pixels are not at hand.
    static bool DrawInto(SDL_Surface* picture, const Item& item, const Piece& piece);
    std::vector<Item> items_;
};

// The parts of `r` outside `hole`, at most four, appended to `out`.
void Subtract(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out);

}  // namespace turfswap
