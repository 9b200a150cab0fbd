// Our own drawing into the software renderer's picture (32-bit ARGB, as the
// headless picture is): rows copied, filled and blended ending exactly as
// SDL's software blits end, with no call per piece and four pixels at a time
// where the processor allows. Textures made with their pixels kept beside
// them (`MakeTexture`) can be drawn this way; others only through SDL.
#pragma once

#include <cstdint>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace turfswap {

// A texture of `pixels`, blending, linearly scaled; with `keep`, the texture
// also holds `pixels` (a reference: the caller may free its own) for
// `TexturePixels`. None when SDL refuses.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* pixels, bool keep);
// Destroys a texture made by `MakeTexture`, with the pixels it holds.
void FreeTexture(SDL_Texture* texture);
// The pixels a texture holds (32-bit ARGB), or none.
SDL_Surface* TexturePixels(SDL_Texture* texture);
// Whether a picture can be drawn into by these rows.
bool CanBlendInto(const SDL_Surface* picture);

namespace PixelBlend {
// Every pixel of the row takes the colour (0xAARRGGBB).
void Fill(uint32_t* row, int n, uint32_t argb);
// The colour (0xRRGGBBAA) blended over the row, as SDL blends a filled rectangle.
void BlendFill(uint32_t* row, int n, uint32_t rgba);
// Source pixels blended over the row by their own alpha, as SDL blits them.
void Blend(uint32_t* row, const uint32_t* source, int n);
// Source pixels modulated by a colour (0xRRGGBBAA) and blended over the row.
void BlendModulated(uint32_t* row, const uint32_t* source, int n, uint32_t rgba);
}  // namespace PixelBlend

}  // namespace turfswap
