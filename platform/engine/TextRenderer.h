// Turns tagged text into textures with SDL2_ttf: word wrapping to a width,
// line alignment, the colour tags of RichText, fonts opened per pixel size.
// Rendered texts are cached until the cache fills or the screen is resized.
#pragma once

#include "platform/engine/Math.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace turfswap {

enum class TextAlign { Left, Center, Right };

// A rendered text and its size in pixels.
struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

class TextRenderer {
public:
    // With `keepPixels`, each text's texture keeps its pixels (`MakeTexture`).
    TextRenderer(SDL_Renderer* renderer, std::function<void(const std::string&)> log,
                 bool keepPixels = false);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Font files for regular and bold text.
    void SetFonts(std::string regular, std::string bold);
    // Whether a font file opens.
    bool CanOpen(const std::string& file);
    // Renders text at a pixel size, wrapped to wrapPx (0 = no wrapping).
    TextTexture Render(const std::string& text, int sizePx, bool bold, int wrapPx, TextAlign align,
                       Color base);
    // Drops cached textures.
    void ClearCache();
    // Destroys the textures put aside when the cache filled up; they may be
    // drawn until the frame that rendered past the limit has been drawn.
    void DropSetAside();

private:
    TTF_Font* Font(bool bold, int sizePx);

    SDL_Renderer* renderer_;
    std::function<void(const std::string&)> log_;
    bool keepPixels_ = false;
    std::string regular_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    std::map<std::string, TextTexture> cache_;
    std::vector<SDL_Texture*> setAside_;
    bool fontErrorLogged_ = false;
};

}  // namespace turfswap
