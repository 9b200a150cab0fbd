// Shared set-up of the engine tests: a headless engine on the game's assets,
// a screen built from inline JSON, frame stepping and pointer clicks on objects.
#pragma once

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneLoader.h"
#include "tests/support/EngineInput.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace turfswap::test {

inline std::filesystem::path AssetsDir() {
    return TURFSWAP_TEST_ASSETS_DIR;
}

// Screen JSON around a list of top-level objects.
inline std::string Screen(const std::string& objects, const std::string& extra = "") {
    return R"({"name": "test", )" + extra + R"("objects": )" + objects + "}";
}

// A private copy of the game's assets that a test may break; removed at the end.
class TempAssets {
    TempFolder folder_;

public:
    explicit TempAssets(const std::string& tag) : dir(folder_.path() / tag) {
        std::filesystem::copy(AssetsDir(), dir, std::filesystem::copy_options::recursive);
    }
    const std::filesystem::path dir;
};

// The game's screens place components of the layers above the engine (the
// meta-game's badges), which these tests do not link: a registry that reads a
// copy of the game's assets takes those entries as they stand. The game's own
// data check reads them with their real readers.
inline void AddUpperKindStandIns(ComponentRegistry& kinds) {
    for (const char* key : {"notification"})
        kinds.AddPermanent(key, [](SceneLoader&, const JsonReader&, SceneObject&) {});
}

class HeadlessEngine {
public:
    explicit HeadlessEngine(int width = 540, int height = 960) : HeadlessEngine(Sized(width, height)) {}
    explicit HeadlessEngine(const EngineSettings& settings) {
        engine = std::make_unique<Engine>(settings, AssetsDir(), EngineServices{});
        std::string error;
        started = engine->Start(DisplayMode::Headless, &error);
        EXPECT_TRUE(started) << error;
    }
    // Builds the current scene from JSON.
    Scene& Load(const std::string& json) {
        SceneLoader loader(engine->Settings(), engine->Texts(), AssetsDir() / "art");
        engine->SetScene(loader.Load(nlohmann::json::parse(json), "test.json"));
        return engine->CurrentScene();
    }
    // Runs frames of 1/60 s with no input.
    void Step(int frames = 1) { StepFrames(*engine, frames); }
    // The pixel at the centre of an object's rectangle.
    Vec2 CentreOf(const std::string& path) { return test::CentreOf(*engine, path); }
    // Presses and releases the pointer at a pixel, one frame each.
    void ClickAt(Vec2 p) { test::ClickAt(*engine, p); }
    void Click(const std::string& path) { ClickAt(CentreOf(path)); }
    // Colour of a pixel of the last drawn frame (0xAARRGGBB).
    uint32_t PixelAt(int x, int y) {
        SDL_Rect r{x, y, 1, 1};
        uint32_t px = 0;
        SDL_RenderReadPixels(engine->Render()->Sdl(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return px;
    }

    std::unique_ptr<Engine> engine;
    bool started = false;

private:
    static EngineSettings Sized(int width, int height) {
        EngineSettings settings;
        settings.windowWidth = width;
        settings.windowHeight = height;
        return settings;
    }
};

// Channels of a 0xAARRGGBB pixel.
inline int Red(uint32_t px) {
    return (px >> 16) & 0xFF;
}
inline int Green(uint32_t px) {
    return (px >> 8) & 0xFF;
}
inline int Blue(uint32_t px) {
    return px & 0xFF;
}

}  // namespace turfswap::test
