// The pixel work behind the renderer's baked images, on 32-bit ARGB pictures
// with straight alpha: a picture turned and mirrored about its centre, a
// nine-slice panel laid out at its final size, a picture resized, each with a
// colour multiplied in. Resampling is bilinear on premultiplied alpha, so
// edges fade to transparent without dark fringes. The results are new
// pictures that the caller frees.
#pragma once

#include "platform/engine/Math.h"

struct SDL_Surface;

namespace turfswap {

// Where a picture has pixels, in its own pixels: the bounds of everything not
// fully transparent, and a rectangle inside them where every pixel is fully
// opaque (empty when there is none worth drawing apart).
struct ImageShape {
    PixelRect visible;
    PixelRect opaque;
    bool operator==(const ImageShape&) const = default;
};

}  // namespace turfswap

namespace turfswap::ImageBaking {

// The shape of a 32-bit ARGB picture. The opaque rectangle is a large one
// about the middle of the visible bounds, not always the largest there is.
ImageShape Shape(SDL_Surface* picture);

// A new 32-bit ARGB picture of w x h, cleared to transparent; none when w or h is not positive.
SDL_Surface* NewPicture(int w, int h);
// The same picture as 32-bit ARGB (a new one), whatever its format.
SDL_Surface* AsArgb(SDL_Surface* picture);
// `source` flipped top to bottom when `mirrored`, then turned clockwise on
// screen by `degrees` about its centre onto a picture just large enough to
// hold it, with `tint` multiplied in. Unturned, every pixel keeps its place.
SDL_Surface* Turn(SDL_Surface* source, float degrees, bool mirrored, Color tint);
// A panel of w x h from `source`: the outer `fraction` of the source on each
// side is drawn `borderPx` pixels wide (a rounded corner keeps its shape),
// the edges between stretch along one axis and the middle along both.
SDL_Surface* Slice(SDL_Surface* source, int w, int h, float fraction, int borderPx, Color tint);
// `source` stretched or shrunk to w x h.
SDL_Surface* Resize(SDL_Surface* source, int w, int h);

}  // namespace turfswap::ImageBaking
