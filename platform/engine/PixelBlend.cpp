/*
 * Blends rows of packed 32-bit pixels and ties a surface to a texture through the texture's user
 * data, which MakeTexture sets, TexturePixels reads and FreeTexture releases. Row pixels carry
 * alpha in the top byte, while the colours given to BlendFill and BlendModulated carry it in the
 * lowest. Blend divides by 256 and the other two blends by 255, so their results are not
 * interchangeable. The row functions check no bounds: the caller must supply n valid pixels.
 */
#include "platform/engine/PixelBlend.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

namespace turfswap {

SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* pixels, bool keep) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // A picture that fails the test still gives a usable texture, but its user data stays null and
    // TexturePixels returns none.
    if (keep && CanBlendInto(pixels)) {
        ++pixels->refcount;  // SDL_FreeSurface gives it back
        SDL_SetTextureUserData(texture, pixels);
    }
    return texture;
}

void FreeTexture(SDL_Texture* texture) {
    if (!texture) return;
    // The surface is fetched first because the user data cannot be read once the texture is
    // destroyed.
    if (SDL_Surface* pixels = TexturePixels(texture)) SDL_FreeSurface(pixels);
    SDL_DestroyTexture(texture);
}

SDL_Surface* TexturePixels(SDL_Texture* texture) {
    return static_cast<SDL_Surface*>(SDL_GetTextureUserData(texture));
}

bool CanBlendInto(const SDL_Surface* picture) {
    // The row functions treat pixels as ARGB words in plain memory; another format would mix up
    // the channels, and a surface that must be locked has no pixel pointer to use outside the
    // lock.
    return picture && picture->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(picture);
}

namespace PixelBlend {

namespace {
uint32_t Channel(uint32_t v, int shift) {
    return (v >> shift) & 0xFFu;
}

// SDL's blend of a pixel by its own alpha a: each channel d * (255 - a) / 256
// plus s * a / 256, each part rounded down, the alpha channel taking 255 as
// the source's; fully transparent leaves the pixel, fully opaque replaces it.
uint32_t BlendPixel(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    // Both ends need their own case: dividing by 256 would turn a channel of 255 into 254 even at
    // alpha 0 or 255.
    if (a == 0) return d;
    if (a == 255) return s;
    // The parts are rounded separately: 201 at alpha 128 over 100 gives 100 + 49 = 149, where
    // rounding the sum once would give 150.
    auto mix = [a](uint32_t sc, uint32_t dc) { return ((dc * (255 - a)) >> 8) + ((sc * a) >> 8); };
    return mix(255, Channel(d, 24)) << 24 | mix(Channel(s, 16), Channel(d, 16)) << 16 |
           mix(Channel(s, 8), Channel(d, 8)) << 8 | mix(Channel(s, 0), Channel(d, 0));
}

#if defined(__SSE2__)
// BlendPixel on four pixels at once, in 16-bit lanes.
__m128i BlendFour(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    // The arguments run from the highest lane down, so 255 lands in lanes 3 and 7, the alpha of
    // each of the two pixels.
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto half = [&](__m128i s16, __m128i d16) {
        // Copies each pixel's alpha lane over its four lanes. This must precede the OR below,
        // which overwrites that alpha with 255.
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        s16 = _mm_or_si128(s16, alphaLanes);  // the alpha channel blends 255 in
        // The largest product, 255 * 255 = 65025, fits 16 bits only as unsigned, hence the logical
        // shift.
        __m128i keep = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a)), 8);
        __m128i take = _mm_srli_epi16(_mm_mullo_epi16(s16, a), 8);
        return _mm_add_epi16(keep, take);
    };
    __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    __m128i mixed = _mm_packus_epi16(lo, hi);
    __m128i alpha = _mm_srli_epi32(s, 24);
    __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
    // Each mask is all ones or all zeros per pixel, so blended, kept and replaced pixels can be
    // joined by OR without overlapping.
    mixed = _mm_andnot_si128(_mm_or_si128(clear, opaque), mixed);
    return _mm_or_si128(mixed, _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(opaque, s)));
}
#endif
}  // namespace

void Fill(uint32_t* row, int n, uint32_t argb) {
    for (int i = 0; i < n; ++i) row[i] = argb;
}

void BlendFill(uint32_t* row, int n, uint32_t rgba) {
    // SDL premultiplies the colour, then keeps (255 - a) / 255 of each channel.
    const uint32_t a = Channel(rgba, 0), keep = 255 - a;
    // The products are the same for the whole row, so they are computed once. A colour channel of
    // 200 at alpha 128 becomes 100; over 100 the row keeps 127 * 100 / 255 = 49, giving 149. The
    // two parts never exceed 255, so no channel carries into its neighbour.
    const uint32_t r = Channel(rgba, 24) * a / 255, g = Channel(rgba, 16) * a / 255,
                   b = Channel(rgba, 8) * a / 255;
    for (int i = 0; i < n; ++i) {
        const uint32_t d = row[i];
        row[i] = (keep * Channel(d, 24) / 255 + a) << 24 | (keep * Channel(d, 16) / 255 + r) << 16 |
                 (keep * Channel(d, 8) / 255 + g) << 8 | (keep * Channel(d, 0) / 255 + b);
    }
}

void Blend(uint32_t* row, const uint32_t* source, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Takes whole groups of four and leaves up to three pixels to the loop at the end, which
    // computes the same values.
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i alpha = _mm_srli_epi32(s, 24);
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
        // The mask has one bit per byte, so 0xFFFF means all four pixels are transparent and the
        // row needs no write.
        if (clear == 0xFFFF) continue;
        __m128i* at = reinterpret_cast<__m128i*>(row + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(at, s);
            continue;
        }
        _mm_storeu_si128(at, BlendFour(_mm_loadu_si128(at), s));
    }
#endif
    for (; i < n; ++i) row[i] = BlendPixel(row[i], source[i]);
}

void BlendModulated(uint32_t* row, const uint32_t* source, int n, uint32_t rgba) {
    // SDL's modulated blit: the source scaled by the colour, premultiplied by
    // its alpha, over (255 - alpha) / 255 of the row; each step rounded down.
    const uint32_t mr = Channel(rgba, 24), mg = Channel(rgba, 16), mb = Channel(rgba, 8),
                   ma = Channel(rgba, 0);
    const bool colour = mr != 255 || mg != 255 || mb != 255;
    for (int i = 0; i < n; ++i) {
        const uint32_t s = source[i], d = row[i];
        uint32_t sa = Channel(s, 24), sr = Channel(s, 16), sg = Channel(s, 8), sb = Channel(s, 0);
        if (colour) {
            sr = sr * mr / 255;
            sg = sg * mg / 255;
            sb = sb * mb / 255;
        }
        if (ma != 255) sa = sa * ma / 255;
        // With source 200, alpha 255 and a modulation of 128 for both, the channel becomes 100,
        // alpha 128 and the premultiplied channel 50; over 100 the row adds 49, giving 99.
        if (sa < 255) {
            sr = sr * sa / 255;
            sg = sg * sa / 255;
            sb = sb * sa / 255;
        }
        const uint32_t keep = 255 - sa;
        row[i] = (sa + keep * Channel(d, 24) / 255) << 24 | (sr + keep * Channel(d, 16) / 255) << 16 |
                 (sg + keep * Channel(d, 8) / 255) << 8 | (sb + keep * Channel(d, 0) / 255);
    }
}

}  // namespace PixelBlend
}  // namespace turfswap
