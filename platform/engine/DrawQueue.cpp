/*
 * Holds a frame's copies and fills as clipped screen rectangles and draws them all in one flush.
 * The flush first walks the items from last to first, cutting away what later opaque areas hide,
 * and splits what is left into pieces copied outright and pieces blended. It then walks them from
 * first to last, writing each piece straight into the picture's memory where the pixels are at
 * hand and passing it to SDL where they are not. Items keep their texture pointers until then, and
 * the flush leaves the queue empty.
 */
#include "platform/engine/DrawQueue.h"

#include "platform/engine/PixelBlend.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace turfswap {

namespace {
// Opaque areas smaller than this hide too little to be worth looking for.
constexpr long kLeastCover = 1024;
// The covering areas a draw is checked against, and the pieces it may be cut in.
constexpr size_t kMostCovers = 32;
constexpr size_t kMostPieces = 24;

long Area(const PixelRect& r) {
    return static_cast<long>(r.w) * r.h;
}

// The overlap of two rectangles, with right and bottom edges exclusive: {0,0,10,10} and
// {6,4,10,10} give {6,4,4,6}. Rectangles that only touch do not overlap and give the default
// rectangle, which callers recognise by testing the width alone.
PixelRect Meet(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Shifts 24, 16, 8 and 0 pick red, green, blue and alpha out of 0xRRGGBBAA.
Uint8 Channel(uint32_t rgba, int shift) {
    return static_cast<Uint8>((rgba >> shift) & 0xFF);
}
}  // namespace

// Full-width bands above and below the hole come first, then left and right strips only as high as
// the hole, so no pixel lands in two parts and gets blended twice. Cutting {2,3,4,5} from
// {0,0,10,10} gives {0,0,10,3}, {0,8,10,2}, {0,3,2,5} and {6,3,4,5}: 80 pixels, the 100 less the
// hole's 20. A hole over all of r appends nothing.
void Subtract(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out) {
    PixelRect h = Meet(r, hole);
    if (h.w <= 0) {
        if (r.w > 0 && r.h > 0) out.push_back(r);
        return;
    }
    if (h.y > r.y) out.push_back({r.x, r.y, r.w, h.y - r.y});
    if (h.y + h.h < r.y + r.h) out.push_back({r.x, h.y + h.h, r.w, r.y + r.h - h.y - h.h});
    if (h.x > r.x) out.push_back({r.x, h.y, h.x - r.x, h.h});
    if (h.x + h.w < r.x + r.w) out.push_back({h.x + h.w, h.y, r.x + r.w - h.x - h.w, h.h});
}

void DrawQueue::AddCopy(SDL_Texture* texture, int x, int y, const ImageShape& shape, uint32_t rgba,
                        const PixelRect& clip) {
    Item item;
    item.texture = texture;
    // The position stays unclipped: subtracting it from a screen position later gives the matching
    // texel, even when the clip has cut the left or top edge off.
    item.x = x;
    item.y = y;
    item.rgba = rgba;
    item.area = Meet({x + shape.visible.x, y + shape.visible.y, shape.visible.w, shape.visible.h}, clip);
    if (item.area.w <= 0) return;
    // Modulated, the middle is no longer opaque, or no longer the picture's own pixels.
    if (rgba == 0xFFFFFFFFu && shape.opaque.w > 0)
        item.opaque = Meet({x + shape.opaque.x, y + shape.opaque.y, shape.opaque.w, shape.opaque.h}, clip);
    items_.push_back(item);
}

void DrawQueue::AddFill(const PixelRect& rect, uint32_t rgba, bool replace, const PixelRect& clip) {
    Item item;
    item.area = Meet(rect, clip);
    if (item.area.w <= 0) return;
    item.rgba = rgba;
    item.replace = replace;
    // A colour with full alpha hides what is below it even without replace, so the flush draws it
    // outright.
    if (Channel(rgba, 0) == 255) item.opaque = item.area;
    items_.push_back(item);
}

void DrawQueue::Flush(SDL_Renderer* renderer, SDL_Surface* picture) {
    // The items were clipped when they were added, so a clip still set on the renderer would cut
    // them a second time.
    SDL_RenderSetClipRect(renderer, nullptr);
    if (!CanBlendInto(picture)) picture = nullptr;
    // Back to front: each item loses what the opaque middles of later ones cover.
    std::vector<PixelRect> covers, visible, next;
    std::vector<std::vector<Piece>> byItem(items_.size());
    for (size_t i = items_.size(); i-- > 0;) {
        const Item& item = items_[i];
        visible.assign(1, item.area);
        for (const PixelRect& cover : covers) {
            // Stopping early is harmless to the result: hidden pixels that stay in the list are
            // drawn and then covered by the later item. It only bounds the work, since each cut
            // can turn one piece into four.
            if (visible.empty() || visible.size() >= kMostPieces) break;
            next.clear();
            for (const PixelRect& v : visible) Subtract(v, cover, next);
            visible.swap(next);
        }
        for (const PixelRect& v : visible) {
            // The visible piece is split again at the item's own opaque area: the part inside
            // needs no blending, the parts around it do.
            PixelRect middle = Meet(v, item.opaque);
            if (middle.w <= 0) {
                byItem[i].push_back({v, item.replace});
                continue;
            }
            byItem[i].push_back({middle, true});
            next.clear();
            Subtract(v, middle, next);
            for (const PixelRect& rest : next) byItem[i].push_back({rest, item.replace});
        }
        // The largest covers are kept, largest first: they hide the most.
        const long area = Area(item.opaque);
        if (area >= kLeastCover && (covers.size() < kMostCovers || area > Area(covers.back()))) {
            // The list is sorted by falling area, so the last entry is the smallest and makes room
            // for the larger newcomer.
            if (covers.size() == kMostCovers) covers.pop_back();
            auto at = std::find_if(covers.begin(), covers.end(),
                                   [&](const PixelRect& c) { return Area(c) < area; });
            covers.insert(at, item.opaque);
        }
    }
    // SDL holds its draws back too: they must land before the picture is drawn
    // into, and those made here before the next piece drawn into it.
    bool held = true;
    // Items must go in the order they were added, since blending depends on what is already there.
    // The pieces of one item do not overlap, so their order among themselves does not matter.
    for (size_t i = 0; i < items_.size(); ++i)
        for (const Piece& piece : byItem[i]) {
            if (picture) {
                if (held) SDL_RenderFlush(renderer);
                held = false;
                if (DrawInto(picture, items_[i], piece)) continue;
            }
            Draw(renderer, items_[i], piece);
            held = true;
        }
    items_.clear();
}

// Returns true also when the piece lies wholly outside the picture, as there is nothing left for
// SDL to do.
bool DrawQueue::DrawInto(SDL_Surface* picture, const Item& item, const Piece& piece) {
    SDL_Surface* source = item.texture ? TexturePixels(item.texture) : nullptr;
    if (item.texture && !source) return false;
    // These are plain memory writes with no clipping by SDL, so the piece must be cut to the
    // picture first.
    const PixelRect r = Meet(piece.rect, {0, 0, picture->w, picture->h});
    if (r.w <= 0) return true;
    // The pitch counts bytes, so the row is found with a byte pointer before x is added in whole
    // pixels.
    auto row = [](SDL_Surface* s, int x, int y) {
        return reinterpret_cast<uint32_t*>(static_cast<Uint8*>(s->pixels) +
                                           static_cast<ptrdiff_t>(y) * s->pitch) +
               x;
    };
    if (!source) {
        // Moves alpha from the lowest byte to the highest: 0x11223344 becomes 0x44112233.
        const uint32_t argb = (item.rgba & 0xFFu) << 24 | item.rgba >> 8;
        for (int y = r.y; y < r.y + r.h; ++y) {
            if (piece.outright)
                PixelBlend::Fill(row(picture, r.x, y), r.w, argb);
            else
                PixelBlend::BlendFill(row(picture, r.x, y), r.w, item.rgba);
        }
        return true;
    }
    const int sx = r.x - item.x, sy = r.y - item.y;
    // A piece reaching past the held pixels is left to SDL rather than read outside the source.
    if (sx < 0 || sy < 0 || sx + r.w > source->w || sy + r.h > source->h) return false;
    for (int y = 0; y < r.h; ++y) {
        uint32_t* to = row(picture, r.x, r.y + y);
        const uint32_t* from = row(source, sx, sy + y);
        // Copying raw pixels loses no tint: AddCopy records an opaque middle only for untinted
        // copies.
        if (piece.outright)
            std::memcpy(to, from, static_cast<size_t>(r.w) * 4);
        else if (item.rgba == 0xFFFFFFFFu)
            PixelBlend::Blend(to, from, r.w);
        else
            PixelBlend::BlendModulated(to, from, r.w, item.rgba);
    }
    return true;
}

void DrawQueue::Draw(SDL_Renderer* renderer, const Item& item, const Piece& piece) {
    const SDL_BlendMode mode = piece.outright ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const SDL_Rect dst{piece.rect.x, piece.rect.y, piece.rect.w, piece.rect.h};
    if (!item.texture) {
        SDL_SetRenderDrawColor(renderer, Channel(item.rgba, 24), Channel(item.rgba, 16),
                               Channel(item.rgba, 8), Channel(item.rgba, 0));
        SDL_SetRenderDrawBlendMode(renderer, mode);
        SDL_RenderFillRect(renderer, &dst);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return;
    }
    // Source and destination have the same size, so the copy is never scaled.
    const SDL_Rect src{piece.rect.x - item.x, piece.rect.y - item.y, piece.rect.w, piece.rect.h};
    // Colour and alpha modulation stay with the texture between copies, so they are set each time,
    // white included, or the last tint would carry over.
    SDL_SetTextureColorMod(item.texture, Channel(item.rgba, 24), Channel(item.rgba, 16),
                           Channel(item.rgba, 8));
    SDL_SetTextureAlphaMod(item.texture, Channel(item.rgba, 0));
    SDL_SetTextureBlendMode(item.texture, mode);
    SDL_RenderCopy(renderer, item.texture, &src, &dst);
    SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_BLEND);
}

}  // namespace turfswap
