// turfswap: the game. Until the match screen exists it opens the engine
// gallery; --check-data validates every data file; --headless runs frames
// without a window for tests and screenshots. `turfswap --help` for flags.
#include "app/turfswap/Gallery.h"
#include "app/turfswap/GameData.h"
#include "app/turfswap/GameOptions.h"
#include "app/turfswap/SceneWiring.h"

#include "platform/engine/DataError.h"
#include "platform/engine/Engine.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#ifdef TURFSWAP_HAVE_PLATFORM_CORE
#include "platform/core/SeededPlatformRandom.h"
#include "platform/core/SpdlogDebugLog.h"
#endif
#ifdef TURFSWAP_HAVE_PLATFORM_STORE
#include "platform/store/DataFolder.h"
#include "platform/store/SqliteStore.h"
#endif

int main(int argc, char** argv) {
    using namespace turfswap;
    GameOptions options;
    CLI::App app{"Turfswap, a two-player match-three game fought over territory"};
    options.AddTo(app);
    CLI11_PARSE(app, argc, argv);

    GamePaths paths = GamePaths::Resolve(options.assets, options.sounds);
    if (options.checkData) return CheckGameData(paths, std::cout, std::cerr);

    EngineSettings settings;
    try {
        settings = EngineSettings::Load(paths.assets / "engine.json");
    } catch (const DataError& e) {
        std::cerr << "turfswap: " << e.what() << '\n';
        return 1;
    }
    if (options.width > 0) settings.windowWidth = options.width;
    if (options.height > 0) settings.windowHeight = options.height;
    settings.fullscreen = settings.fullscreen || options.fullscreen;

    EngineServices services;
#ifdef TURFSWAP_HAVE_PLATFORM_CORE
    SpdlogDebugLog log;
    int seed =
        options.seed != 0
            ? options.seed
            : static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7FFFFFFF);
    SeededPlatformRandom random(seed);
    services.log = &log;
    services.random = &random;
#ifdef TURFSWAP_HAVE_PLATFORM_STORE
    // Headless runs (tests, screenshots) leave the player's own saved data alone.
    std::unique_ptr<SqliteStore> store;
    std::optional<std::string> dataDir;
    if (!options.dataDir.empty()) dataDir = options.dataDir;
    if (!options.headless || dataDir || DataFolder::SystemEnvironment()(DataFolder::kEnvironmentVariable)) {
        store = SqliteStore::Open(DataFolder::StoreFile(DataFolder::Resolve(dataDir)), log);
        services.store = store.get();
    }
#endif
#endif

    // The scene's rules services are the engine's; the gallery needs no board, wallet or computer yet.
    SceneParts scene;
#ifdef TURFSWAP_HAVE_PLATFORM_CORE
    scene.log = &log;
    scene.random = &random;
#endif
    SceneWiring wiring(scene);

    Engine engine(settings, paths.assets, services);
    const std::vector<Registration> gameKinds = AddGameKinds(engine.Components());
    std::string error;
    if (!engine.Start(options.headless ? DisplayMode::Headless : DisplayMode::Window, &error)) {
        std::cerr << "turfswap: " << error << '\n';
        return 1;
    }
    engine.Audio().LoadFolder(paths.sounds);

    std::unique_ptr<InputScript> script;
    std::unique_ptr<Gallery> gallery;
    try {
        if (!options.script.empty())
            script = std::make_unique<InputScript>(InputScript::Load(options.script));
        gallery = std::make_unique<Gallery>(engine);
    } catch (const DataError& e) {
        std::cerr << "turfswap: " << e.what() << '\n';
        return 1;
    }
    int status = options.headless ? engine.RunHeadless(options.frames, script.get(), options.screenshot)
                                  : engine.RunWindow();
    gallery.reset();
    return status;
}
