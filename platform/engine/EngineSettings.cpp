/*
 * Builds the engine's settings from a JSON file. Load starts from the defaults of EngineSettings
 * and passes each as the fallback for its key, so a file need name only what it changes. Values
 * are checked after the fallback is applied, and a bad one is reported through the reader placed
 * at its key, or at the window group for the window's size. LayerIndex later turns a layer name
 * into its place in the loaded list.
 */
#include "platform/engine/EngineSettings.h"

#include "platform/engine/JsonReader.h"

namespace turfswap {

namespace {
// The two rate messages in Load spell out 1000, so they must change along with this limit.
constexpr int kMaxRate = 1000;
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxImageCacheMiB = 4096;
}  // namespace

EngineSettings EngineSettings::Load(const std::filesystem::path& file) {
    nlohmann::json doc = JsonReader::ParseFile(file);
    JsonReader r(file.string(), "settings", doc);
    // A new top-level setting needs its key in this list as well as a read below.
    r.ExpectKeys({"title", "window", "frameRate", "vsync", "fixedRate", "designSize", "cameraSize",
                  "sortingLayers", "scenes", "imageCacheMiB", "font", "boldFont"});
    EngineSettings s;
    s.title = r.String("title", s.title);
    if (r.Has("window")) {
        JsonReader w = r.At("window");
        w.ExpectKeys({"width", "height", "resizable", "fullscreen", "highDpi"});
        s.windowWidth = w.Int("width", s.windowWidth);
        s.windowHeight = w.Int("height", s.windowHeight);
        if (s.windowWidth < 1 || s.windowHeight < 1 || s.windowWidth > kMaxWindowSide ||
            s.windowHeight > kMaxWindowSide)
            w.Fail("width and height must be 1 to " + std::to_string(kMaxWindowSide));
        s.resizable = w.Bool("resizable", s.resizable);
        s.fullscreen = w.Bool("fullscreen", s.fullscreen);
        s.highDpi = w.Bool("highDpi", s.highDpi);
    }
    s.frameRate = r.Int("frameRate", s.frameRate);
    s.fixedRate = r.Int("fixedRate", s.fixedRate);
    // The lower bound matters to the frame loops, which divide by frameRate.
    if (s.frameRate < 1 || s.frameRate > kMaxRate) r.At("frameRate").Fail("must be 1 to 1000");
    if (s.fixedRate < 1 || s.fixedRate > kMaxRate) r.At("fixedRate").Fail("must be 1 to 1000");
    s.vsync = r.Bool("vsync", s.vsync);
    s.designSize = r.Vector("designSize", s.designSize);
    if (s.designSize.x <= 0 || s.designSize.y <= 0) r.At("designSize").Fail("must be positive");
    s.cameraSize = r.Number("cameraSize", s.cameraSize);
    if (s.cameraSize <= 0) r.At("cameraSize").Fail("must be positive");
    if (r.Has("sortingLayers")) {
        JsonReader layers = r.At("sortingLayers");
        if (!layers.Value().is_array() || layers.Value().empty())
            layers.Fail("must be a list of layer names");
        // A list in the file replaces the default layers and is not added to them. Its order is
        // the drawing order, first at the bottom.
        s.sortingLayers.clear();
        for (size_t i = 0; i < layers.Value().size(); ++i) {
            if (!layers.Value()[i].is_string()) layers.At(i).Fail("must be a text");
            s.sortingLayers.push_back(layers.Value()[i].get<std::string>());
        }
    }
    if (r.Has("scenes")) {
        JsonReader scenes = r.At("scenes");
        if (!scenes.Value().is_array()) scenes.Fail("must be a list of screen names");
        // Replaced as a whole too, but an empty list is accepted here. A name's position is its
        // build index, so reordering the list changes what an index loads.
        s.scenes.clear();
        for (size_t i = 0; i < scenes.Value().size(); ++i) {
            if (!scenes.Value()[i].is_string()) scenes.At(i).Fail("must be a text");
            s.scenes.push_back(scenes.Value()[i].get<std::string>());
        }
    }
    s.imageCacheMiB = r.Int("imageCacheMiB", s.imageCacheMiB);
    if (s.imageCacheMiB < 1 || s.imageCacheMiB > kMaxImageCacheMiB)
        r.At("imageCacheMiB").Fail("must be 1 to " + std::to_string(kMaxImageCacheMiB));
    s.font = r.String("font", s.font);
    s.boldFont = r.String("boldFont", s.boldFont);
    return s;
}

// With the layers "Back", "Board" and "Top", "Board" gives 1. A repeated name gives its first
// position, and an unknown one gives -1, which Engine::Draw turns into layer 0.
int EngineSettings::LayerIndex(const std::string& layer) const {
    for (size_t i = 0; i < sortingLayers.size(); ++i)
        if (sortingLayers[i] == layer) return static_cast<int>(i);
    return -1;
}

}  // namespace turfswap
