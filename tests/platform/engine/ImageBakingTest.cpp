// The pixel work of baked images and the cache that keeps them: turns keep
// the art's pixels (exactly on quarter turns) and fade its edges without dark
// fringes, colours multiply in, nine-slice corners keep their size, and the
// cache drops the least recently used images past its budget but none that
// the current frame draws.
#include "platform/engine/ImageBaking.h"
#include "platform/engine/ImageCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace turfswap {
namespace {

using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Picture Own(SDL_Surface* s) {
    return Picture(s, &SDL_FreeSurface);
}

// A w x h picture whose pixels a function gives (0xAARRGGBB).
Picture Paint(int w, int h, const std::function<Uint32(int, int)>& pixel) {
    Picture p = Own(ImageBaking::NewPicture(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(p->pixels) + y * p->pitch)[x] = pixel(x, y);
    return p;
}

Uint32 At(const Picture& p, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(p->pixels) + y * p->pitch)[x];
}

constexpr Uint32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhitePixel = 0xFFFFFFFFu;

TEST(ImageBaking, QuarterTurnsAndMirrorsMovePixelsOntoPixels) {
    // A 3 x 2 picture: red top-left, green top-right, blue bottom-left.
    Picture art = Paint(3, 2, [](int x, int y) {
        if (x == 0 && y == 0) return kRed;
        if (x == 2 && y == 0) return kGreen;
        if (x == 0 && y == 1) return kBlue;
        return kWhitePixel;
    });
    struct Case {
        float degrees;
        bool mirrored;
        int w, h;
        Uint32 topLeft, topRight, bottomLeft;
    } cases[] = {
        {0, false, 3, 2, kRed, kGreen, kBlue},
        {0, true, 3, 2, kBlue, kWhitePixel, kRed},    // top to bottom
        {90, false, 2, 3, kBlue, kRed, kWhitePixel},  // clockwise on screen
        {180, false, 3, 2, kWhitePixel, kBlue, kGreen},
        {-90, false, 2, 3, kGreen, kWhitePixel, kRed},
        {180, true, 3, 2, kGreen, kRed, kWhitePixel},  // the same as a left-right mirror
    };
    for (const Case& c : cases) {
        Picture out = Own(ImageBaking::Turn(art.get(), c.degrees, c.mirrored, kWhite));
        ASSERT_EQ(out->w, c.w) << c.degrees << c.mirrored;
        ASSERT_EQ(out->h, c.h) << c.degrees << c.mirrored;
        EXPECT_EQ(At(out, 0, 0), c.topLeft) << c.degrees << c.mirrored;
        EXPECT_EQ(At(out, c.w - 1, 0), c.topRight) << c.degrees << c.mirrored;
        EXPECT_EQ(At(out, 0, c.h - 1), c.bottomLeft) << c.degrees << c.mirrored;
    }
}

TEST(ImageBaking, TurnedEdgesFadeToTransparentWithoutDarkFringes) {
    // White on transparent: every pixel of the turned picture that shows at
    // all must still be white, however little of it is covered.
    Picture art =
        Paint(20, 20, [](int x, int y) { return x > 3 && x < 16 && y > 3 && y < 16 ? kWhitePixel : 0u; });
    Picture out = Own(ImageBaking::Turn(art.get(), 30, false, kWhite));
    EXPECT_GT(out->w, 20);
    int partial = 0;
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x) {
            Uint32 p = At(out, x, y);
            if ((p >> 24) == 0) continue;
            EXPECT_GE(p & 0xFF, 250u) << x << "," << y;
            EXPECT_GE((p >> 8) & 0xFF, 250u) << x << "," << y;
            if ((p >> 24) < 250) ++partial;
        }
    EXPECT_GT(partial, 20);  // the edges are smooth, not stair steps
    EXPECT_EQ(At(out, out->w / 2, out->h / 2), kWhitePixel);
}

TEST(ImageBaking, ATintMultipliesColourAndAlpha) {
    Picture art = Paint(2, 1, [](int x, int) { return x == 0 ? kWhitePixel : 0x80FF8000u; });
    Picture out = Own(ImageBaking::Turn(art.get(), 0, false, {0.5f, 1, 0, 0.5f}));
    EXPECT_EQ(At(out, 0, 0), 0x8080FF00u);
    EXPECT_EQ(At(out, 1, 0), 0x40808000u);
}

TEST(ImageBaking, SlicedPanelsKeepTheirCornersAndStretchTheMiddle) {
    // 8 x 8 art with a 2-pixel red frame and a green middle, laid out at 30 x 12
    // with 2-pixel corners: the corners are the art's own pixels.
    Picture art = Paint(8, 8, [](int x, int y) { return x < 2 || y < 2 || x > 5 || y > 5 ? kRed : kGreen; });
    Picture out = Own(ImageBaking::Slice(art.get(), 30, 12, 0.25f, 2, kWhite));
    ASSERT_EQ(out->w, 30);
    ASSERT_EQ(out->h, 12);
    for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {29, 0}, {28, 11}, {0, 11}, {15, 0}, {0, 6}})
        EXPECT_EQ(At(out, x, y), kRed) << x << "," << y;
    for (auto [x, y] : {std::pair{3, 3}, {15, 6}, {26, 8}}) EXPECT_EQ(At(out, x, y), kGreen) << x << "," << y;
}

TEST(ImageCache, DropsTheLeastRecentlyUsedPastItsBudgetButNothingThisFrameDraws) {
    constexpr size_t kPicture = 10 * 10 * 4;
    ImageCache cache(3 * kPicture);
    auto key = [](int n) {
        ImageKey k;
        k.art = n;
        k.texture = false;
        return k;
    };
    auto add = [&](int n) { cache.AddRaster(key(n), ImageBaking::NewPicture(10, 10)); };
    cache.BeginFrame();
    for (int n = 1; n <= 5; ++n) add(n);  // all five are this frame's
    EXPECT_EQ(cache.Entries(), 5u);
    cache.BeginFrame();  // the frame is over: back within the budget
    EXPECT_EQ(cache.Entries(), 3u);
    EXPECT_EQ(cache.FindRaster(key(1)), nullptr);
    EXPECT_EQ(cache.FindRaster(key(2)), nullptr);
    cache.BeginFrame();
    EXPECT_NE(cache.FindRaster(key(3)), nullptr);  // used again: the most recent now
    add(6);                                        // pushes out 4, the least recently used
    EXPECT_EQ(cache.Entries(), 3u);
    EXPECT_LE(cache.Bytes(), cache.Budget());
    EXPECT_EQ(cache.FindRaster(key(4)), nullptr);
    EXPECT_NE(cache.FindRaster(key(5)), nullptr);
    EXPECT_NE(cache.FindRaster(key(3)), nullptr);
    cache.Clear();
    EXPECT_EQ(cache.Entries(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

}  // namespace
}  // namespace turfswap
