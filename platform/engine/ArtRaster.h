// The art of assets/art as pictures of the pixel size they are drawn at. An
// SVG is drawn at exactly w x h, stretched to that shape as a sprite stretches
// its art over its rectangle, so it stays sharp at any size; any other image
// is read once and resized. Files are read once; an art that cannot be read
// or drawn is logged once and stays missing until Forget().
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>

struct SDL_Surface;

namespace turfswap {

class ArtRaster {
public:
    ArtRaster(std::filesystem::path artDir, std::function<void(const std::string&)> log);
    ~ArtRaster();
    ArtRaster(const ArtRaster&) = delete;
    ArtRaster& operator=(const ArtRaster&) = delete;

    // A new 32-bit ARGB picture of the art at w x h; none when it is missing.
    SDL_Surface* Rasterise(const std::string& image, int w, int h);
    // The art's own width over its height (1 when it does not say).
    float Aspect(const std::string& image);
    // Reads every file again on next use.
    void Forget();

private:
    struct Art {
        bool missing = false;
        std::string svg;               // the file's text, for an SVG
        SDL_Surface* image = nullptr;  // the decoded picture, for any other format
        float aspect = 1;
    };
    Art& Load(const std::string& image);

    std::filesystem::path artDir_;
    std::function<void(const std::string&)> log_;
    std::unordered_map<std::string, Art> art_;
};

}  // namespace turfswap
