// The software renderer's held-back draws: a picture's shape (its visible
// bounds and an opaque middle), rectangles cut around a hole, and a frame of
// overlapping copies and fills drawn through the queue ending pixel for pixel
// as when each is drawn in turn, whether SDL draws the pieces or the queue
// blends them into the picture itself.
#include "platform/engine/DrawQueue.h"
#include "platform/engine/ImageBaking.h"
#include "platform/engine/PixelBlend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace turfswap {
namespace {

using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A w x h picture whose pixels a function gives (0xAARRGGBB).
Picture Paint(int w, int h, const std::function<Uint32(int, int)>& pixel) {
    // The deleter travels with the pointer, so the surface is freed with SDL_FreeSurface when the
    // Picture goes out of scope.
    Picture p(ImageBaking::NewPicture(w, h), &SDL_FreeSurface);
    // The pitch counts bytes and may exceed w * 4, so the row is found on a byte pointer before
    // the cast to 32-bit pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(p->pixels) + y * p->pitch)[x] = pixel(x, y);
    return p;
}

// A panel: transparent margin `margin`, then a translucent rim `rim` wide, opaque inside.
Uint32 Panel(int x, int y, int w, int h, int margin, int rim) {
    // The distance to the nearest edge, 0 on the outermost pixels. With margin 3 and rim 2,
    // distances 0 to 2 are clear, 3 and 4 translucent, and 5 onwards opaque.
    int edge = std::min({x, y, w - 1 - x, h - 1 - y});
    if (edge < margin) return 0;
    // Adding the distance gives each ring of the rim a slightly different blue, so a piece drawn
    // from the wrong place shows up in a pixel comparison.
    if (edge < margin + rim) return 0x80204060u + static_cast<Uint32>(edge);
    // x * 7 can pass 255: x = 54 gives 378, or 0x17A, whose top bit lands in the alpha byte. That
    // byte is already 0xFF, so the pixel stays opaque and red is 0x7A.
    return 0xFF000000u | static_cast<Uint32>((x * 7) << 16 | (y * 5) << 8 | (x + y));
}

// For the 40 x 30 panel with margin 3 and rim 2, the visible part starts at 3 and measures 34 x
// 24, and the opaque part starts at 5 and measures 30 x 20. The 12 x 12 picture does have a 6 x 6
// opaque middle, yet Shape is expected to return an empty rectangle for it.
TEST(DrawQueue, APictureKnowsItsVisibleBoundsAndItsOpaqueMiddle) {
    struct Case {
        const char* name;
        int w, h, margin, rim;
        PixelRect visible, opaque;
    } cases[] = {
        {"panel", 40, 30, 3, 2, {3, 3, 34, 24}, {5, 5, 30, 20}},
        {"no margin", 40, 30, 0, 4, {0, 0, 40, 30}, {4, 4, 32, 22}},
        {"all rim", 20, 20, 2, 10, {2, 2, 16, 16}, {}},
        {"opaque middle too small to count", 12, 12, 0, 3, {0, 0, 12, 12}, {}},
    };
    for (const Case& c : cases) {
        Picture p = Paint(c.w, c.h, [&](int x, int y) { return Panel(x, y, c.w, c.h, c.margin, c.rim); });
        ImageShape shape = ImageBaking::Shape(p.get());
        EXPECT_EQ(shape.visible, c.visible) << c.name;
        EXPECT_EQ(shape.opaque, c.opaque) << c.name;
    }
    // A picture without a single visible pixel must give an empty rectangle as its bounds.
    Picture empty = Paint(8, 8, [](int, int) { return 0u; });
    EXPECT_EQ(ImageBaking::Shape(empty.get()).visible, PixelRect{});
}

TEST(DrawQueue, ARectangleCutAroundAHoleKeepsEveryOtherPixelOnce) {
    const PixelRect r{10, 10, 20, 16};
    // The holes lie, in order, inside r, over its left side, as a band across its full width,
    // clear of it, and over all of it. The second leaves columns 12 to 29, the fourth the whole of
    // r, and the last nothing.
    for (PixelRect hole : {PixelRect{15, 14, 4, 3}, PixelRect{0, 0, 12, 40}, PixelRect{5, 20, 40, 2},
                           PixelRect{40, 40, 5, 5}, PixelRect{0, 0, 100, 100}}) {
        std::vector<PixelRect> pieces;
        Subtract(r, hole, pieces);
        // The scan runs beyond r, which ends before x = 30 and y = 26, so a piece that strays
        // outside it is noticed too.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                auto in = [&](const PixelRect& q) {
                    return x >= q.x && x < q.x + q.w && y >= q.y && y < q.y + q.h;
                };
                // Counts the pieces that hold the pixel. A count of 2 would mean overlapping
                // pieces, and a translucent picture would then be blended twice there.
                int times = 0;
                for (const PixelRect& p : pieces) times += in(p);
                ASSERT_EQ(times, in(r) && !in(hole) ? 1 : 0) << x << "," << y;
            }
    }
}

// Draws the same frame straight through SDL and through the queue, on two
// software renderers, and compares every pixel.
class QueuedFrame : public ::testing::Test {
protected:
    static constexpr int kW = 96, kH = 80;
    // The renderer draws into the surface, so the surface must be declared first. The destructor
    // body destroys the renderer before the members are released, and so while the surface still
    // exists.
    struct Target {
        Picture surface{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888),
                        &SDL_FreeSurface};
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
        ~Target() { SDL_DestroyRenderer(renderer); }
    };
    // picture is an index into pictures_. Colours here are 0xRRGGBBAA, unlike the 0xAARRGGBB
    // pixels that Paint writes.
    struct Copy {
        int picture, x, y;
        uint32_t rgba;
        PixelRect clip;
    };
    struct Fill {
        PixelRect rect;
        uint32_t rgba;
        PixelRect clip;
    };

    void SetUp() override {
        // The first and third pictures have an opaque middle that can hide what lies below. The
        // second has none: its distance to the edge reaches 11 at most, below its rim of 12.
        pictures_.push_back(Paint(40, 30, [](int x, int y) { return Panel(x, y, 40, 30, 2, 3); }));
        pictures_.push_back(Paint(24, 24, [](int x, int y) { return Panel(x, y, 24, 24, 0, 12); }));
        pictures_.push_back(Paint(60, 50, [](int x, int y) { return Panel(x, y, 60, 50, 4, 1); }));
        // Every alpha from clear to opaque, in runs of odd lengths, over varied colours.
        pictures_.push_back(Paint(37, 29, [](int x, int y) {
            Uint32 alpha = static_cast<Uint32>(x * 7 + y * 11) % 256;
            // The unsigned products wrap around, which is well defined, and the mask keeps the
            // mixed bits out of the alpha byte.
            Uint32 mix = static_cast<Uint32>(x * 2654435761u ^ y * 40503u);
            return alpha << 24 | (mix & 0xFFFFFFu);
        }));
    }

    static SDL_Texture* Texture(SDL_Renderer* r, SDL_Surface* s) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }
    static Uint8 C(uint32_t rgba, int shift) { return static_cast<Uint8>(rgba >> shift); }

    // Everything drawn in turn, as SDL draws it.
    std::vector<Uint32> Direct(uint32_t clear, const std::vector<Copy>& copies, const Fill& fill) {
        Target t;
        SDL_SetRenderDrawColor(t.renderer, C(clear, 24), C(clear, 16), C(clear, 8), C(clear, 0));
        SDL_RenderClear(t.renderer);
        // Set anew before each draw, since SDL keeps the last clip rectangle until it is changed.
        auto clip = [&](const PixelRect& c) {
            SDL_Rect r{c.x, c.y, c.w, c.h};
            SDL_RenderSetClipRect(t.renderer, &r);
        };
        for (size_t i = 0; i < copies.size(); ++i) {
            const Copy& c = copies[i];
            SDL_Texture* tex = Texture(t.renderer, pictures_[static_cast<size_t>(c.picture)].get());
            SDL_SetTextureColorMod(tex, C(c.rgba, 24), C(c.rgba, 16), C(c.rgba, 8));
            SDL_SetTextureAlphaMod(tex, C(c.rgba, 0));
            int w = 0, h = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
            SDL_Rect dst{c.x, c.y, w, h};
            clip(c.clip);
            SDL_RenderCopy(t.renderer, tex, nullptr, &dst);
            SDL_DestroyTexture(tex);
            // The fill comes right after the second copy, here and in Queued alike. A case
            // therefore needs at least two copies, or its fill would not be drawn.
            if (i == 1) {
                clip(fill.clip);
                SDL_SetRenderDrawColor(t.renderer, C(fill.rgba, 24), C(fill.rgba, 16), C(fill.rgba, 8),
                                       C(fill.rgba, 0));
                SDL_SetRenderDrawBlendMode(t.renderer,
                                           C(fill.rgba, 0) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_Rect r{fill.rect.x, fill.rect.y, fill.rect.w, fill.rect.h};
                SDL_RenderFillRect(t.renderer, &r);
            }
        }
        return Pixels(t);
    }

    // The same through the queue; with `own`, the queue draws into the picture itself.
    std::vector<Uint32> Queued(uint32_t clear, const std::vector<Copy>& copies, const Fill& fill, bool own) {
        Target t;
        DrawQueue queue;
        const PixelRect screen{0, 0, kW, kH};
        // The clear goes in first, over the whole screen. It has to end as SDL_RenderClear leaves
        // it, with its own alpha stored and not blended, which the cases with a translucent clear
        // such as 0x10203040 would show.
        queue.AddFill(screen, clear, true, screen);
        // The queue holds the draws back until Flush, so the textures are collected here and freed
        // only after it.
        std::vector<SDL_Texture*> textures;
        for (size_t i = 0; i < copies.size(); ++i) {
            const Copy& c = copies[i];
            SDL_Surface* s = pictures_[static_cast<size_t>(c.picture)].get();
            textures.push_back(own ? MakeTexture(t.renderer, s, true) : Texture(t.renderer, s));
            queue.AddCopy(textures.back(), c.x, c.y, ImageBaking::Shape(s), c.rgba, c.clip);
            if (i == 1) queue.AddFill(fill.rect, fill.rgba, false, fill.clip);
        }
        // Passing the surface lets the queue write the pixels itself, while null leaves the
        // drawing to SDL. The textures were made to match that choice in the loop above.
        queue.Flush(t.renderer, own ? t.surface.get() : nullptr);
        EXPECT_TRUE(queue.Empty());
        for (SDL_Texture* tex : textures) FreeTexture(tex);
        return Pixels(t);
    }

    // Reads the whole target in one fixed format with rows of exactly kW * 4 bytes, so index i
    // means the same pixel in both results.
    static std::vector<Uint32> Pixels(Target& t) {
        std::vector<Uint32> px(static_cast<size_t>(kW) * kH);
        SDL_RenderReadPixels(t.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
        return px;
    }

    std::vector<Picture> pictures_;
};

TEST_F(QueuedFrame, OverlappingCopiesAndFillsEndAsWhenDrawnInTurn) {
    const PixelRect all{0, 0, kW, kH};
    // In the first case the last picture sits at 5,5 and its opaque middle covers x 10 to 59 and y
    // 10 to 49, which hides both earlier copies completely. In the third case the same picture is
    // clipped to rows 20 to 34, so the copy at 30,30 must still show below it.
    struct Case {
        const char* name;
        uint32_t clear;
        std::vector<Copy> copies;
        Fill fill;
    } cases[] = {
        {"a large panel over smaller ones hides them",
         0x1B2233FFu,
         {{0, 10, 10, 0xFFFFFFFFu, all}, {1, 20, 15, 0xFFFFFFFFu, all}, {2, 5, 5, 0xFFFFFFFFu, all}},
         {{0, 0, 30, 20}, 0x40FF8000u, all}},
        {"tinted copies are not taken as opaque",
         0x10203040u,
         {{2, 5, 5, 0xFFFFFFFFu, all}, {0, 10, 10, 0xFF8080C0u, all}, {2, 30, 20, 0xC0C0C0FFu, all}},
         {{20, 20, 40, 30}, 0x00FF00FFu, all}},
        {"clipped covers hide only what they show",
         0x000000FFu,
         {{1, 0, 0, 0xFFFFFFFFu, all},
          {0, 30, 30, 0xFFFFFFFFu, all},
          {2, 20, 10, 0xFFFFFFFFu, {30, 20, 20, 15}}},
         {{10, 10, 50, 50}, 0xFF0000FFu, {0, 0, 48, 80}}},
        {"every alpha, tinted and not, over a translucent clear",
         0x80406020u,
         {{3, 3, 2, 0xFFFFFFFFu, all}, {3, 30, 20, 0xFFFFFFFFu, all}, {3, 50, 41, 0xC08040A0u, all}},
         {{7, 9, 33, 21}, 0x3090F0B0u, all}},
        {"copies partly off the screen",
         0x334455FFu,
         {{2, -20, -10, 0xFFFFFFFFu, all}, {0, 70, 60, 0xFFFFFFFFu, all}, {2, 50, -30, 0xFFFFFFFFu, all}},
         {{-5, 70, 200, 30}, 0x80808080u, all}},
    };
    for (const Case& c : cases) {
        std::vector<Uint32> direct = Direct(c.clear, c.copies, c.fill);
        for (bool own : {false, true}) {
            std::vector<Uint32> queued = Queued(c.clear, c.copies, c.fill, own);
            int differing = 0;
            // Counts the differing pixels instead of checking each one, so a failing case gives a
            // single message with its name and the way it was drawn.
            for (size_t i = 0; i < direct.size(); ++i) differing += direct[i] != queued[i];
            EXPECT_EQ(differing, 0) << c.name << (own ? ", blended by the queue" : ", drawn by SDL");
        }
    }
}

}  // namespace
}  // namespace turfswap
