#include "platform/engine/ImageBaking.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace turfswap::ImageBaking {

namespace {

struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
};

// A picture as premultiplied floats, for resampling.
class Samples {
public:
    explicit Samples(SDL_Surface* s) : w_(s->w), h_(s->h), px_(static_cast<size_t>(s->w) * s->h) {
        SDL_LockSurface(s);
        for (int y = 0; y < h_; ++y) {
            const Uint32* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w_; ++x) {
                Uint32 p = row[x];
                float a = static_cast<float>(p >> 24) / 255.0f;
                px_[Index(x, y)] = {static_cast<float>((p >> 16) & 0xFF) / 255.0f * a,
                                    static_cast<float>((p >> 8) & 0xFF) / 255.0f * a,
                                    static_cast<float>(p & 0xFF) / 255.0f * a, a};
            }
        }
        SDL_UnlockSurface(s);
    }
    // Bilinear at a point in pixel units (pixel centres at whole numbers);
    // outside the picture is transparent.
    Premultiplied At(float x, float y) const {
        float fx = std::floor(x), fy = std::floor(y);
        int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        float tx = x - fx, ty = y - fy;
        Premultiplied out;
        Add(out, x0, y0, (1 - tx) * (1 - ty));
        Add(out, x0 + 1, y0, tx * (1 - ty));
        Add(out, x0, y0 + 1, (1 - tx) * ty);
        Add(out, x0 + 1, y0 + 1, tx * ty);
        return out;
    }
    // The pixel itself, for unturned copies.
    Premultiplied Pixel(int x, int y) const { return px_[Index(x, y)]; }
    int Width() const { return w_; }
    int Height() const { return h_; }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(w_) + x; }
    void Add(Premultiplied& out, int x, int y, float weight) const {
        if (weight <= 0 || x < 0 || y < 0 || x >= w_ || y >= h_) return;
        const Premultiplied& p = px_[Index(x, y)];
        out.r += p.r * weight;
        out.g += p.g * weight;
        out.b += p.b * weight;
        out.a += p.a * weight;
    }
    int w_, h_;
    std::vector<Premultiplied> px_;
};

// Back to straight alpha, with the tint multiplied in.
Uint32 Pack(Premultiplied p, Color tint) {
    float a = std::min(p.a * tint.a, 1.0f);
    if (a < 0.5f / 255.0f) return 0;
    auto byte = [](float v) { return static_cast<Uint32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    float straight = 1.0f / p.a;
    return byte(a) << 24 | byte(p.r * straight * tint.r) << 16 | byte(p.g * straight * tint.g) << 8 |
           byte(p.b * straight * tint.b);
}

Uint32* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

// Where a pixel centre of a panel's axis (out pixels, `border` at each end)
// falls on the source's axis (`size` pixels, `sourceBorder` at each end), in
// source pixel units with pixel centres at whole numbers. Each of the three
// pieces samples only its own part of the source, as copies of the pieces
// one by one would.
float SliceAxis(float at, int out, int border, int size, float sourceBorder) {
    const float fOut = static_cast<float>(out), fBorder = static_cast<float>(border);
    const float fSize = static_cast<float>(size);
    float source, from, to;
    if (at < fBorder) {
        source = at / fBorder * sourceBorder;
        from = 0;
        to = sourceBorder;
    } else if (at > fOut - fBorder) {
        source = fSize - (fOut - at) / fBorder * sourceBorder;
        from = fSize - sourceBorder;
        to = fSize;
    } else {
        float middleOut = fOut - 2 * fBorder, middleSource = fSize - 2 * sourceBorder;
        source = sourceBorder + (middleOut > 0 ? (at - fBorder) / middleOut * middleSource : 0);
        from = sourceBorder;
        to = fSize - sourceBorder;
    }
    float lo = from + 0.5f, hi = to - 0.5f;
    if (lo > hi) lo = hi = (from + to) * 0.5f;
    return std::clamp(source, lo, hi) - 0.5f;
}

}  // namespace

SDL_Surface* NewPicture(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_FillRect(s, nullptr, 0);
    return s;
}

SDL_Surface* AsArgb(SDL_Surface* picture) {
    return picture ? SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
}

SDL_Surface* Turn(SDL_Surface* source, float degrees, bool mirrored, Color tint) {
    Samples in(source);
    const int w = in.Width(), h = in.Height();
    const float flip = mirrored ? -1.0f : 1.0f;
    float quarters = degrees / 90.0f;
    if (quarters == std::round(quarters)) {
        // A quarter turn moves every pixel onto a pixel: no resampling.
        int turns = ((static_cast<int>(quarters) % 4) + 4) % 4;
        const int c[4] = {1, 0, -1, 0}, s[4] = {0, 1, 0, -1};
        bool across = turns % 2 == 1;
        int ow = across ? h : w, oh = across ? w : h;
        SDL_Surface* out = NewPicture(ow, oh);
        if (!out) return nullptr;
        for (int y = 0; y < oh; ++y) {
            Uint32* row = Row(out, y);
            // Twice the offsets from the centres, to stay in whole numbers.
            int ry = 2 * y + 1 - oh;
            for (int x = 0; x < ow; ++x) {
                int rx = 2 * x + 1 - ow;
                int u = rx * c[turns] + ry * s[turns],
                    v = (-rx * s[turns] + ry * c[turns]) * (mirrored ? -1 : 1);
                row[x] = Pack(in.Pixel((u + w - 1) / 2, (v + h - 1) / 2), tint);
            }
        }
        return out;
    }
    float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(rad), s = std::sin(rad);
    // Bilinear samples reach half a pixel past the turned edges.
    int ow = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) + 1));
    int oh = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) + 1));
    SDL_Surface* out = NewPicture(ow, oh);
    if (!out) return nullptr;
    for (int y = 0; y < oh; ++y) {
        Uint32* row = Row(out, y);
        float ry = y + 0.5f - oh * 0.5f;
        for (int x = 0; x < ow; ++x) {
            float rx = x + 0.5f - ow * 0.5f;
            // Back from the screen to the art: the turn undone, then the flip.
            float u = rx * c + ry * s, v = (-rx * s + ry * c) * flip;
            row[x] = Pack(in.At(u + w * 0.5f - 0.5f, v + h * 0.5f - 0.5f), tint);
        }
    }
    return out;
}

SDL_Surface* Slice(SDL_Surface* source, int w, int h, float fraction, int borderPx, Color tint) {
    SDL_Surface* out = NewPicture(w, h);
    if (!out) return nullptr;
    Samples in(source);
    int border = std::clamp(borderPx, 0, std::min(w, h) / 2);
    std::vector<float> columns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[static_cast<size_t>(x)] = SliceAxis(x + 0.5f, w, border, in.Width(), fraction * in.Width());
    for (int y = 0; y < h; ++y) {
        float sy = SliceAxis(y + 0.5f, h, border, in.Height(), fraction * in.Height());
        Uint32* row = Row(out, y);
        for (int x = 0; x < w; ++x) row[x] = Pack(in.At(columns[static_cast<size_t>(x)], sy), tint);
    }
    return out;
}

SDL_Surface* Resize(SDL_Surface* source, int w, int h) {
    SDL_Surface* out = NewPicture(w, h);
    if (!out) return nullptr;
    Samples in(source);
    float sx = static_cast<float>(in.Width()) / w, sy = static_cast<float>(in.Height()) / h;
    for (int y = 0; y < h; ++y) {
        Uint32* row = Row(out, y);
        for (int x = 0; x < w; ++x)
            row[x] = Pack(in.At((x + 0.5f) * sx - 0.5f, (y + 0.5f) * sy - 0.5f), kWhite);
    }
    return out;
}

}  // namespace turfswap::ImageBaking

namespace turfswap::ImageBaking {

namespace {
// Opaque rectangles smaller than this are not worth a draw of their own.
constexpr int kLeastOpaquePixels = 256;
}  // namespace

ImageShape Shape(SDL_Surface* picture) {
    ImageShape shape;
    if (!picture || picture->w <= 0 || picture->h <= 0) return shape;
    shape.visible = {0, 0, picture->w, picture->h};
    if (picture->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(picture)) return shape;
    const int w = picture->w, h = picture->h;
    auto alpha = [&](int x, int y) { return Row(picture, y)[x] >> 24; };
    // The visible bounds.
    int x0 = w, x1 = 0, y0 = h, y1 = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha(x, y) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0) {
        shape.visible = {};
        return shape;
    }
    shape.visible = {x0, y0, x1 - x0, y1 - y0};
    // Each row's opaque run through the middle column, then the rows about the
    // middle row whose runs overlap the most.
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    std::vector<int> left(static_cast<size_t>(h), 0), right(static_cast<size_t>(h), 0);
    for (int y = y0; y < y1; ++y) {
        if (alpha(cx, y) != 255) continue;
        int l = cx, r = cx + 1;
        while (l > x0 && alpha(l - 1, y) == 255) --l;
        while (r < x1 && alpha(r, y) == 255) ++r;
        left[static_cast<size_t>(y)] = l;
        right[static_cast<size_t>(y)] = r;
    }
    // up[i]: the run shared by rows cy - i .. cy; down[j]: by rows cy .. cy + j.
    std::vector<std::pair<int, int>> up, down;
    for (int y = cy, l = 0, r = w; y >= y0 && r > l; --y) {
        l = std::max(l, left[static_cast<size_t>(y)]);
        r = std::min(r, right[static_cast<size_t>(y)]);
        if (r > l) up.push_back({l, r});
    }
    for (int y = cy, l = 0, r = w; y < y1 && r > l; ++y) {
        l = std::max(l, left[static_cast<size_t>(y)]);
        r = std::min(r, right[static_cast<size_t>(y)]);
        if (r > l) down.push_back({l, r});
    }
    long best = 0;
    for (size_t i = 0; i < up.size(); ++i)
        for (size_t j = 0; j < down.size(); ++j) {
            int l = std::max(up[i].first, down[j].first), r = std::min(up[i].second, down[j].second);
            long area = static_cast<long>(r - l) * static_cast<long>(i + j + 1);
            if (r > l && area > best) {
                best = area;
                shape.opaque = {l, cy - static_cast<int>(i), r - l, static_cast<int>(i + j + 1)};
            }
        }
    if (best < kLeastOpaquePixels) shape.opaque = {};
    return shape;
}

}  // namespace turfswap::ImageBaking
