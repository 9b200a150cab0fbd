// A game headless on the simulated clock and a store in memory, for the
// menus' flows: the engine, the campaign beside its match scene, and the
// menus. The store is a returning player's: past the first start, the
// tutorial and the welcome.
#pragma once

#include "app/turfswap/CampaignScene.h"
#include "app/turfswap/GameData.h"
#include "app/turfswap/MenuScene.h"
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

struct MenusGame {
    static constexpr float kFrame = 1.0f / 60;

    MenusGame() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Prefs::FirstTimeSetup(store);
        store.SetInt(Prefs::TutorialDone, 1);
        store.SetString(Prefs::OwnNickName, "Juniper");
        wiring = std::make_unique<SceneWiring>(SceneParts{.log = &log, .random = &random});
    }

    // The engine at a picture size, its sounds from `sounds` (empty: none), the campaign with its
    // map hidden and, when asked, the menus.
    void Open(const std::filesystem::path& assets, int width, int height, MatchSceneOptions options,
              bool withMenus = true, const std::filesystem::path& sounds = {}) {
        EngineSettings settings = EngineSettings::Load(assets / "engine.json");
        settings.windowWidth = width;
        settings.windowHeight = height;
        engine = std::make_unique<Engine>(settings, assets,
                                          EngineServices{.log = &log, .random = &random, .store = &store});
        kinds = AddGameKinds(engine->Components());
        std::string error;
        ASSERT_TRUE(engine->Start(DisplayMode::Headless, &error)) << error;
        if (!sounds.empty()) engine->Audio().LoadFolder(sounds);
        const GamePaths paths{.assets = assets, .sounds = {}};
        campaign = std::make_unique<CampaignScene>(*engine, paths, store, log, random, options, false);
        if (withMenus) menus = std::make_unique<MenuScene>(*engine, paths, store, log, random, *campaign);
    }
    void Close() {
        menus.reset();
        campaign.reset();
        kinds.clear();
        engine.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }

    RecordingLog log;
    SeededRandom random{5};
    SessionStore store;
    std::unique_ptr<SceneWiring> wiring;
    std::unique_ptr<Engine> engine;
    std::vector<Registration> kinds;
    std::unique_ptr<CampaignScene> campaign;
    std::unique_ptr<MenuScene> menus;
};

}  // namespace turfswap::test
