/*
 * Turns art files into surfaces of a requested size, caching what was read under the image name.
 * Rasterise and Aspect both go through Load, which on first use keeps either the SVG text or the
 * decoded picture, or marks the art missing. SVG art is redrawn for each request: Sized rewrites
 * the root element's attributes as text and FromSvg draws the result. Other formats are scaled
 * from the cached picture. The cache holds no pointer to the surfaces Rasterise returns, so the
 * caller must free them.
 */
#include "platform/engine/ArtRaster.h"

#include "platform/engine/ImageBaking.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace turfswap {

namespace {

struct Attribute {
    std::string name, value;
};

// The SVG's root element: where its attributes start and end in the text.
struct Root {
    // begin lies just after "<svg" and end on the character that closes the tag; begin stays npos
    // when no usable root was found.
    size_t begin = std::string::npos, end = std::string::npos;
    std::vector<Attribute> attributes;
    const std::string* Find(const std::string& name) const {
        for (const auto& a : attributes)
            if (a.name == name) return &a.value;
        return nullptr;
    }
};

// Scans name="value" pairs by hand, accepting either quote and spaces around the equals sign. A
// name without a value is kept with an empty one, while an unquoted or unterminated value gives up
// and returns an empty Root.
Root ReadRoot(const std::string& svg) {
    Root root;
    size_t open = svg.find("<svg");
    if (open == std::string::npos) return root;
    size_t i = open + 4;
    root.begin = i;
    while (i < svg.size()) {
        while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
        // Tested only between attributes, so a '/' or '>' inside a quoted value does not end the
        // tag.
        if (i >= svg.size() || svg[i] == '>' || svg[i] == '/') break;
        size_t name = i;
        while (i < svg.size() && svg[i] != '=' && !std::isspace(static_cast<unsigned char>(svg[i])) &&
               svg[i] != '>')
            ++i;
        Attribute a{svg.substr(name, i - name), ""};
        while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
        if (i < svg.size() && svg[i] == '=') {
            ++i;
            while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
            char quote = i < svg.size() ? svg[i] : '"';
            if (quote != '"' && quote != '\'') return {};
            size_t close = svg.find(quote, i + 1);
            if (close == std::string::npos) return {};
            a.value = svg.substr(i + 1, close - i - 1);
            i = close + 1;
        }
        root.attributes.push_back(std::move(a));
    }
    root.end = i;
    return root;
}

// The art's own box "x y width height": its viewBox, or its width and height.
std::string ViewBox(const Root& root) {
    if (const std::string* box = root.Find("viewBox")) return *box;
    const std::string *w = root.Find("width"), *h = root.Find("height");
    if (!w || !h) return "";
    // strtof stops at the first character that is not part of the number, so "120px" reads as 120.
    float fw = std::strtof(w->c_str(), nullptr), fh = std::strtof(h->c_str(), nullptr);
    if (fw <= 0 || fh <= 0) return "";
    return "0 0 " + std::to_string(fw) + " " + std::to_string(fh);
}

// Reads four numbers separated by spaces or commas, so "0 0 200 100" gives 2. Where strtof finds
// no number it yields 0 and does not advance, so an empty or short box ends up with the fallback
// of 1.
float BoxAspect(const std::string& box) {
    float v[4] = {0, 0, 0, 0};
    const char* p = box.c_str();
    for (float& f : v) {
        while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
        char* next = nullptr;
        f = std::strtof(p, &next);
        p = next;
    }
    return v[2] > 0 && v[3] > 0 ? v[2] / v[3] : 1;
}

// The SVG with its root sized w x h and its box stretched to fill it; empty
// when the root gives no box to stretch.
std::string Sized(const std::string& svg, int w, int h) {
    // Keeps the other root attributes, such as namespaces, and replaces the four that control
    // size. A root with width 20 and height 10 drawn at 64 x 64 gets width 64, height 64 and the
    // viewBox "0 0 20.000000 10.000000", which the "none" setting lets stretch unevenly.
    Root root = ReadRoot(svg);
    std::string box = root.begin == std::string::npos ? "" : ViewBox(root);
    if (box.empty()) return "";
    std::string attributes;
    for (const auto& a : root.attributes)
        if (a.name != "width" && a.name != "height" && a.name != "viewBox" && a.name != "preserveAspectRatio")
            attributes += " " + a.name + "=\"" + a.value + "\"";
    attributes += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"" +
                  box + "\" preserveAspectRatio=\"none\"";
    return svg.substr(0, root.begin) + attributes + svg.substr(root.end);
}

SDL_Surface* FromSvg(const std::string& svg, int w, int h) {
    // The stream reads straight from the string's buffer without copying it, so it is closed
    // before this function returns.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* drawn = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Surface* argb = ImageBaking::AsArgb(drawn);
    if (drawn) SDL_FreeSurface(drawn);
    return argb;
}

}  // namespace

ArtRaster::ArtRaster(std::filesystem::path artDir, std::function<void(const std::string&)> log)
    : artDir_(std::move(artDir)), log_(std::move(log)) {}

ArtRaster::~ArtRaster() {
    Forget();
}

void ArtRaster::Forget() {
    // Art has no destructor of its own, so the pictures must be freed before the map is cleared.
    for (auto& [name, art] : art_)
        if (art.image) SDL_FreeSurface(art.image);
    art_.clear();
}

ArtRaster::Art& ArtRaster::Load(const std::string& image) {
    if (auto it = art_.find(image); it != art_.end()) return it->second;
    // The entry is made before the file is read, so a failure is remembered as well and is logged
    // only once. The returned reference survives later insertions, as unordered_map does not move
    // its elements, but not Forget.
    Art& art = art_[image];
    std::filesystem::path file = artDir_ / image;
    std::string why;
    if (file.extension() == ".svg") {
        std::ifstream in(file, std::ios::binary);
        art.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Only real SVG text goes to the rasteriser (it leaks on some garbage).
        if (!in && art.svg.empty()) {
            why = "cannot be read";
        } else if (art.svg.find("<svg") == std::string::npos) {
            why = "is not an SVG file";
        } else {
            // A small trial drawing finds art that cannot be drawn at load time, so that Rasterise
            // can refuse it without trying again.
            SDL_Surface* probe = FromSvg(art.svg, 16, 16);
            if (!probe) why = IMG_GetError();
            if (probe) SDL_FreeSurface(probe);
            Root root = ReadRoot(art.svg);
            art.aspect = BoxAspect(ViewBox(root));
        }
    } else {
        SDL_Surface* decoded = IMG_Load(file.string().c_str());
        art.image = ImageBaking::AsArgb(decoded);
        if (decoded) SDL_FreeSurface(decoded);
        if (!art.image) why = IMG_GetError();
        if (art.image) art.aspect = static_cast<float>(art.image->w) / static_cast<float>(art.image->h);
    }
    if (!why.empty()) {
        art.missing = true;
        // The text is of no further use, since Rasterise returns early for missing art.
        art.svg.clear();
        if (log_) log_("Image \"" + image + "\" cannot be loaded from " + file.string() + ": " + why);
    }
    return art;
}

float ArtRaster::Aspect(const std::string& image) {
    return Load(image).aspect;
}

SDL_Surface* ArtRaster::Rasterise(const std::string& image, int w, int h) {
    Art& art = Load(image);
    if (art.missing || w <= 0 || h <= 0) return nullptr;
    // Each size is made from the decoded original, so repeated requests do not lose quality by
    // resizing a resized picture.
    if (art.image) return ImageBaking::Resize(art.image, w, h);
    std::string sized = Sized(art.svg, w, h);
    // Without a box the text is drawn unchanged, and the result may then differ from w x h.
    SDL_Surface* drawn = FromSvg(sized.empty() ? art.svg : sized, w, h);
    if (drawn && (drawn->w != w || drawn->h != h)) {
        // An SVG without a box to stretch keeps its shape; stretch the picture instead.
        SDL_Surface* stretched = ImageBaking::Resize(drawn, w, h);
        SDL_FreeSurface(drawn);
        drawn = stretched;
    }
    return drawn;
}

}  // namespace turfswap
