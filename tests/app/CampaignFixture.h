// The campaign scene's tests: the map screen beside the match scene, headless
// on the simulated clock, on a fresh store in memory with the tutorial done.
#pragma once

#include "app/turfswap/CampaignScene.h"
#include "app/turfswap/GameData.h"
#include "platform/store/SessionStore.h"
#include "profile/Prefs.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {

// Gives each test its own store, log, seeded random and started engine, but no scene: a test may
// first write the store, then calls Open(), and drives the engine's frames itself. The scene reads
// and writes the same store that the test checks through Int().
class CampaignFixture : public ::testing::Test {
protected:
    static std::filesystem::path Assets() { return TURFSWAP_TEST_ASSETS_DIR; }

    void SetUp() override {
        // Set before the engine starts; the 1 overwrites values already in the environment, so no
        // window or sound device is used.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Prefs::FirstTimeSetup(store);
        // Written after the first-time setup, so that the setup cannot overwrite it.
        store.SetInt(Prefs::TutorialDone, 1);
        wiring = std::make_unique<SceneWiring>(SceneParts{.log = &log, .random = &random});
        EngineSettings settings = EngineSettings::Load(Assets() / "engine.json");
        settings.windowWidth = 180;
        settings.windowHeight = 320;
        engine = std::make_unique<Engine>(settings, Assets(),
                                          EngineServices{.log = &log, .random = &random, .store = &store});
        kinds = AddGameKinds(engine->Components());
        std::string error;
        // A fatal failure here keeps the test's body from running.
        ASSERT_TRUE(engine->Start(DisplayMode::Headless, &error)) << error;
    }
    // Makes the campaign scene, its map open (or hidden).
    void Open(bool shown = true) {
        // To open a second scene, reset the first: the assignment would otherwise build the new
        // one while the old still lives.
        scene = std::make_unique<CampaignScene>(*engine, GamePaths{.assets = Assets(), .sounds = {}}, store,
                                                log, random, MatchSceneOptions{.autoplay = true}, shown);
    }
    int32_t Int(std::string_view key) { return store.GetInt(key); }

    // Members are destroyed in reverse order: the scene goes first, then the registrations, the
    // engine, and last what they point to.
    SessionStore store;
    RecordingLog log;
    SeededRandom random{5};
    std::unique_ptr<SceneWiring> wiring;
    std::unique_ptr<Engine> engine;
    std::vector<Registration> kinds;
    std::unique_ptr<CampaignScene> scene;
};

}  // namespace turfswap::test
