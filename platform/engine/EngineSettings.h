// The engine's own settings, read from assets/engine.json: window, frame
// rates, the interface design size, the sorting layers and the fonts.
#pragma once

#include "platform/engine/Math.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace turfswap {

struct EngineSettings {
    std::string title = "Turfswap";  // window title
    int windowWidth = 540;           // window size in screen points (portrait)
    int windowHeight = 960;
    bool resizable = true;                       // the player may resize the window
    bool fullscreen = false;                     // start fullscreen on the desktop's resolution
    bool highDpi = true;                         // draw at the display's full pixel density
    int frameRate = 60;                          // target frames per second
    bool vsync = true;                           // wait for the display's vertical sync
    int fixedRate = 50;                          // fixed-rate updates per second (input)
    Vec2 designSize{540, 960};                   // interface design space (9:16)
    float cameraSize = 5;                        // half the visible world height
    std::vector<std::string> scenes{"gallery"};  // screens by build index, for loading by number
    std::vector<std::string> sortingLayers{"Background", "Default", "Board", "UI",
                                           "Effects"};  // back to front
    int imageCacheMiB = 64;  // memory for the renderer's cached images (art at its drawn size, baked)
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Reads a settings file; missing keys keep their defaults. Throws DataError.
    static EngineSettings Load(const std::filesystem::path& file);
    // The renderer's image budget in bytes.
    size_t ImageCacheBytes() const { return static_cast<size_t>(imageCacheMiB) << 20; }
    // Index of a sorting layer, -1 when unknown.
    int LayerIndex(const std::string& layer) const;
};

}  // namespace turfswap
