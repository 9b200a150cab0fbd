// The start screens' tests: a headless engine on the game's own data (the
// loader, the overlay and the main scene), a store in memory, the pages the
// game asked the browser for, frames on the simulated clock and the player's
// clicks and typing.
#pragma once

#include "meta/MetaKinds.h"
#include "meta/WebPages.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineInput.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {

// The browser of the tests: it keeps every address it is asked to open.
class RecordingPages : public WebPages {
public:
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

class StartFixture : public ::testing::Test {
protected:
    static std::filesystem::path Assets() { return TURFSWAP_TEST_ASSETS_DIR; }

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        EngineSettings settings = EngineSettings::Load(Assets() / "engine.json");
        settings.frameRate = 30;  // InitGame asks for 60
        settings.vsync = false;
        if (width > 0) settings.windowWidth = width;
        if (height > 0) settings.windowHeight = height;
        engine = std::make_unique<Engine>(settings, Assets(), EngineServices{.log = &log, .store = &store});
        kinds = AddMetaKinds(engine->Components());
        std::string error;
        ASSERT_TRUE(engine->Start(DisplayMode::Headless, &error)) << error;
    }
    // Frames of 1/60 s with no input.
    void Step(int frames = 1) { StepFrames(*engine, frames); }
    // Presses and releases the pointer on an object, a frame each.
    void Click(const std::string& path) {
        ASSERT_NE(engine->Find(path), nullptr) << path;
        ClickAt(*engine, CentreOf(*engine, path));
    }
    // Types text into the focused field in one frame.
    void Type(const std::string& text) {
        engine->GetInput().BeginFrame();
        engine->GetInput().TextTyped(text);
        engine->Frame(1.0f / 60);
    }
    // Presses and releases a key, a frame each.
    void Key(const std::string& key) {
        engine->GetInput().BeginFrame();
        engine->GetInput().KeyPressed(key);
        engine->Frame(1.0f / 60);
        engine->GetInput().BeginFrame();
        engine->GetInput().KeyReleased(key);
        engine->Frame(1.0f / 60);
    }

    // The headless picture's size; 0: the game's own.
    int width = 0, height = 0;
    MemoryStore store;
    RecordingLog log;
    RecordingPages pages;
    std::unique_ptr<Engine> engine;
    std::vector<Registration> kinds;  // the meta-game's component kinds, which the screens use
};

}  // namespace turfswap::test
