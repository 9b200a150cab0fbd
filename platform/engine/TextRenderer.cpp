/*
 * Turns tagged text into one texture per distinct request. Render builds a key from its inputs and
 * answers from cache_ when it can; otherwise it takes a font from Font, has LayOut break the
 * parsed runs into lines of coloured pieces, and blits each word onto a transparent canvas. The
 * renderer owns the textures and callers only borrow them: a texture stays valid until ClearCache,
 * or until DropSetAside once a full cache has put it aside.
 */
#include "platform/engine/TextRenderer.h"

#include "platform/engine/PixelBlend.h"

#include "platform/engine/RichText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace turfswap {

namespace {
constexpr size_t kMaxCachedTexts = 512;
constexpr int kMaxFontPx = 400;

struct Piece {  // a word (or space) in one colour
    std::string text;
    Color color;
    int width = 0;
};
using Line = std::vector<Piece>;

// Clamping first keeps colour values outside 0..1 from wrapping round in the byte. Alpha is fixed
// at opaque here.
SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

// Splits runs into words and spaces and wraps them into lines.
std::vector<Line> LayOut(TTF_Font* font, const std::vector<TextRun>& runs, Color base, int wrapPx) {
    // There is at least one line from the start, so lines.back() is valid throughout.
    std::vector<Line> lines(1);
    int lineWidth = 0;
    for (const auto& run : runs) {
        Color color = run.color.value_or(base);
        size_t i = 0;
        while (i < run.text.size()) {
            if (run.text[i] == '\n') {
                lines.emplace_back();
                lineWidth = 0;
                ++i;
                continue;
            }
            // A piece holds only spaces or only other characters, and it ends where its colour run
            // ends. A word with two colours is therefore two pieces, and a wrap may fall between
            // them.
            bool space = run.text[i] == ' ';
            size_t j = i;
            while (j < run.text.size() && run.text[j] != '\n' && (run.text[j] == ' ') == space) ++j;
            Piece p{run.text.substr(i, j - i), color, 0};
            TTF_SizeUTF8(font, p.text.c_str(), &p.width, nullptr);
            // With wrapPx 100, a line at 80 and a word of 30, 110 exceeds the limit and a new line
            // starts. Spaces left at the end of the old line are removed, so centring and right
            // alignment measure words only. A word that is too wide by itself stays whole on an
            // empty line.
            if (!space && wrapPx > 0 && lineWidth > 0 && lineWidth + p.width > wrapPx) {
                while (!lines.back().empty() && lines.back().back().text[0] == ' ') lines.back().pop_back();
                lines.emplace_back();
                lineWidth = 0;
            }
            // Spaces that would open a later line are dropped, while the first line keeps its
            // indent.
            if (!(space && lineWidth == 0 && lines.size() > 1)) {
                lineWidth += p.width;
                lines.back().push_back(std::move(p));
            }
            i = j;
        }
    }
    return lines;
}
}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::function<void(const std::string&)> log,
                           bool keepPixels)
    : renderer_(renderer), log_(std::move(log)), keepPixels_(keepPixels) {}

TextRenderer::~TextRenderer() {
    ClearCache();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

// The cache key does not name the font file, so textures made with the old fonts have to go along
// with the fonts themselves.
void TextRenderer::SetFonts(std::string regular, std::string bold) {
    regular_ = std::move(regular);
    bold_ = std::move(bold);
    ClearCache();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
}

bool TextRenderer::CanOpen(const std::string& file) {
    TTF_Font* f = TTF_OpenFont(file.c_str(), 12);
    if (f) TTF_CloseFont(f);
    return f != nullptr;
}

// Sizes outside 1..400 use the nearest limit. A failed open is not remembered, so each call tries
// again, but only the first failure is logged.
TTF_Font* TextRenderer::Font(bool bold, int sizePx) {
    sizePx = std::clamp(sizePx, 1, kMaxFontPx);
    auto key = std::make_pair(bold, sizePx);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? bold_ : regular_).c_str(), sizePx);
    if (!font) {
        if (!fontErrorLogged_ && log_)
            log_("Font " + (bold ? bold_ : regular_) + " cannot be opened: " + TTF_GetError());
        fontErrorLogged_ = true;
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

TextTexture TextRenderer::Render(const std::string& text, int sizePx, bool bold, int wrapPx, TextAlign align,
                                 Color base) {
    // The separator keeps the text apart from the size: without it, "a1" at size 2 and "a" at size
    // 12 would both begin "a12".
    std::string key = text + '\x1f' + std::to_string(sizePx) + (bold ? "b" : "r") + std::to_string(wrapPx) +
                      static_cast<char>('0' + static_cast<int>(align)) + base.ToHex();
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // The current frame may already have queued draws of these textures, so they are set aside and
    // not freed here.
    if (cache_.size() >= kMaxCachedTexts) {
        for (auto& [old, t] : cache_)
            if (t.texture) setAside_.push_back(t.texture);
        cache_.clear();
    }
    TTF_Font* font = Font(bold, sizePx);
    if (!font || text.empty()) return {};

    std::vector<Line> lines = LayOut(font, RichText::Parse(text), base, wrapPx);
    int lineHeight = TTF_FontLineSkip(font);
    // Starting at 1 gives a text of nothing but line breaks a canvas of valid width.
    int width = 1;
    for (auto& line : lines) {
        int w = 0;
        for (auto& p : line) w += p.width;
        width = std::max(width, w);
    }
    int height = std::max(1, lineHeight * static_cast<int>(lines.size()));
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return {};
    SDL_FillRect(canvas, nullptr, 0);
    for (size_t li = 0; li < lines.size(); ++li) {
        int w = 0;
        for (auto& p : lines[li]) w += p.width;
        // On a canvas 200 wide, a line of 120 starts at 40 when centred and at 80 when aligned
        // right.
        int x = align == TextAlign::Left ? 0 : (align == TextAlign::Center ? (width - w) / 2 : width - w);
        for (auto& p : lines[li]) {
            // Spaces draw nothing and only advance x. Pieces are never empty, so the first
            // character exists.
            if (p.text[0] != ' ') {
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, p.text.c_str(), ToSdl(p.color));
                if (glyphs) {
                    // Words never overlap, so copying keeps the glyphs' own alpha.
                    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                    SDL_Rect dst{x, static_cast<int>(li) * lineHeight, glyphs->w, glyphs->h};
                    SDL_BlitSurface(glyphs, nullptr, canvas, &dst);
                    SDL_FreeSurface(glyphs);
                }
            }
            x += p.width;
        }
    }
    TextTexture out{MakeTexture(renderer_, canvas, keepPixels_), width, height};
    SDL_FreeSurface(canvas);
    cache_[key] = out;
    return out;
}

void TextRenderer::ClearCache() {
    for (auto& [key, t] : cache_) FreeTexture(t.texture);
    cache_.clear();
    DropSetAside();
}

void TextRenderer::DropSetAside() {
    for (SDL_Texture* t : setAside_) FreeTexture(t);
    setAside_.clear();
}

}  // namespace turfswap
