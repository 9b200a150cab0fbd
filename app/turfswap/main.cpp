// turfswap: the game. It starts at the loader (the terms screen on the very
// first start, the main scene, the first-run welcome); --level opens campaign
// level K against the computer at once (--autoplay without --level: level 0),
// --online N signs in and looks for an online match on an N x N board from the
// map (--server),
// --window 0 opens the shop and --window 1 the reward wheel on the current profile,
// --gallery opens the engine gallery, --replay plays a match log back,
// --check-data validates every data file; --headless runs frames without a
// window for tests and screenshots.
// `turfswap --help` for flags.
#include "app/paths/ProfileFolder.h"
#include "app/turfswap/CampaignScene.h"
#include "app/turfswap/Gallery.h"
#include "app/turfswap/GameData.h"
#include "app/turfswap/GameOptions.h"
#include "app/turfswap/GameStart.h"
#include "app/turfswap/MatchReplay.h"
#include "app/turfswap/MatchScene.h"
#include "app/turfswap/MenuScene.h"
#include "app/turfswap/SceneWiring.h"

#include "meta/EventQueue.h"
#include "meta/InitGame.h"
#include "platform/core/SeededPlatformRandom.h"
#include "platform/core/SpdlogDebugLog.h"
#include "platform/engine/DataError.h"
#include "platform/engine/Engine.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SessionStore.h"
#include "platform/store/SqliteStore.h"
#include "profile/Prefs.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

int main(int argc, char** argv) {
    using namespace turfswap;
    GameOptions options;
    CLI::App app{"Turfswap, a two-player match-three game fought over territory"};
    options.AddTo(app);
    CLI11_PARSE(app, argc, argv);
    options.Parsed(app);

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

    SpdlogDebugLog log;
    const int seed =
        options.seed != 0
            ? options.seed
            : static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7FFFFFFF);
    SeededPlatformRandom random(seed);
    EngineServices services{.log = &log, .random = &random};

    // Headless runs (tests, screenshots, replays) leave the player's own saved data alone. A
    // copy of the game holds the profile it plays; a second copy on the same data folder plays
    // a numbered profile of its own inside it.
    std::unique_ptr<SqliteStore> diskStore;
    SessionStore sessionStore;
    KeyValueStore* store = &sessionStore;
    std::optional<std::string> dataDir;
    if (!options.dataDir.empty()) dataDir = options.dataDir;
    const std::filesystem::path dataFolder = DataFolder::Resolve(dataDir);
    ProfileFolder profile;
    profile.folder = dataFolder;
    if (!options.headless || dataDir || DataFolder::SystemEnvironment()(DataFolder::kEnvironmentVariable)) {
        profile = ProfileFolder::Choose(dataFolder);
        if (!profile.note.empty()) log.Log(profile.note);
        diskStore = SqliteStore::Open(DataFolder::StoreFile(profile.folder), log);
        store = diskStore.get();
    }
    // The analytics events wait in the profile's file from the first frame on, whichever
    // scene is up, until the online side sends them; with no data folder they are kept in
    // memory for the run (the match scene's own queue).
    std::optional<EventQueue> events;
    if (diskStore) events.emplace(profile.folder / EventQueue::kFile, log);
    EventQueue* analytics = events ? &*events : nullptr;
    // The stored settings get their defaults once, on the very first start: from the main
    // scene's start-up object, after the terms screen; at once when a match or the gallery
    // is opened straight away.
    if (!options.StartsAtLoader()) InitGame::RunFirstTimeSetup(*store);
    if (options.noFiller) store->SetInt(Prefs::FillerMatchesDisabled, 1);
    services.store = store;

    // The scene's rules services; the match scene wires the rest of itself.
    SceneWiring wiring(SceneParts{.log = &log, .random = &random});

    Engine engine(settings, paths.assets, services);
    const std::vector<Registration> gameKinds = AddGameKinds(engine.Components());
    std::string error;
    if (!engine.Start(options.headless ? DisplayMode::Headless : DisplayMode::Window, &error)) {
        std::cerr << "turfswap: " << error << '\n';
        return 1;
    }
    engine.Audio().LoadFolder(paths.sounds);

    // The match log: a file, or standard output for "-".
    std::ofstream logFile;
    std::ostream* matchLog = nullptr;
    if (options.matchLog == "-") {
        matchLog = &std::cout;
    } else if (!options.matchLog.empty()) {
        logFile.open(options.matchLog);
        if (!logFile) {
            std::cerr << "turfswap: cannot write the match log " << options.matchLog << '\n';
            return 1;
        }
        matchLog = &logFile;
    }

    std::unique_ptr<InputScript> script;
    std::unique_ptr<Gallery> gallery;
    std::unique_ptr<MatchScene> match;
    std::unique_ptr<MatchReplay> replay;
    EngineWebPages pages(engine);
    std::unique_ptr<GameStart> start;
    std::unique_ptr<CampaignScene> campaign;
    std::unique_ptr<MenuScene> menus;
    try {
        if (!options.script.empty())
            script = std::make_unique<InputScript>(InputScript::Load(options.script));
        if (options.StartsAtLoader() || options.online > 0) {
            // --online N goes the player's way in too, straight to the map, and searches there.
            if (options.online > 0) GameStart::SkipToOnline(*store, random);
            start = std::make_unique<GameStart>(
                engine, paths, *store, log, random, pages,
                MatchSceneOptions{
                    .autoplay = options.autoplay, .matchLog = matchLog, .analytics = analytics});
            start->UseMatchTutorial();
            start->SetUnlockAll(options.unlockAll);
            // Online once the map is up: on the server named, else on one of the game's own (the
            // data folder's, whichever profile this copy plays); a headless run starts its own
            // only on the port TURFSWAP_LOCAL_PORT gives.
            OnlineOptions online =
                OnlineOptions::Of(options.server, profile.folder, DataPlaces::OfThisBuild().executable);
            online.serverFolder = dataFolder;
            online.ownServer = !options.headless || online.localPort != 0;
            online.headless = options.headless;
            online.quitWhenReady = options.quitOnline;
            online.searchSize = options.online;
            online.quitAfterMatch = options.headless && options.online > 0;
            start->SetOnline(std::move(online));
        } else if (options.window >= 0) {
            // One menu window on the current profile, the campaign and its match scene beside it.
            campaign = std::make_unique<CampaignScene>(
                engine, paths, *store, log, random,
                MatchSceneOptions{.autoplay = options.autoplay, .matchLog = matchLog, .analytics = analytics},
                false);
            if (options.unlockAll) MenuScene::UnlockAll(*store, campaign->Match().Progress());
            menus = std::make_unique<MenuScene>(engine, paths, *store, log, random, *campaign);
            menus->Menus().ActivateWindowByIndex(options.window);
        } else if (options.gallery) {
            gallery = std::make_unique<Gallery>(engine);
        } else if (!options.replay.empty()) {
            // A replay's events were kept when its match was played: none is kept again.
            std::vector<MatchLog::Line> lines = MatchReplay::Load(options.replay);
            match = std::make_unique<MatchScene>(
                engine, paths, *store, log, random,
                MatchSceneOptions{
                    .computer = false, .matchLog = matchLog, .quitAfterResult = options.headless});
            replay = std::make_unique<MatchReplay>(engine, *match, std::move(lines));
        } else if (options.tutorial) {
            match =
                std::make_unique<MatchScene>(engine, paths, *store, log, random,
                                             MatchSceneOptions{.matchLog = matchLog, .analytics = analytics});
            // What follows the tutorial hooks in here; a headless run ends with it.
            match->SetOnTutorialDone([&engine, headless = options.headless] {
                if (headless) engine.Quit();
            });
            match->StartTutorial();
        } else if (options.map) {
            campaign = std::make_unique<CampaignScene>(
                engine, paths, *store, log, random,
                MatchSceneOptions{
                    .autoplay = options.autoplay, .matchLog = matchLog, .analytics = analytics});
        } else {
            match = std::make_unique<MatchScene>(
                engine, paths, *store, log, random,
                MatchSceneOptions{.autoplay = options.autoplay,
                                  .matchLog = matchLog,
                                  .quitAfterResult = options.headless && options.autoplay,
                                  .analytics = analytics});
            if (!match->StartLevel(options.level)) {
                std::cerr << "turfswap: level " << options.level << " cannot start (see the log)\n";
                return 1;
            }
        }
    } catch (const DataError& e) {
        std::cerr << "turfswap: " << e.what() << '\n';
        return 1;
    } catch (const std::runtime_error& e) {
        std::cerr << "turfswap: " << e.what() << '\n';
        return 1;
    }
    const int status = options.headless ? engine.RunHeadless(options.frames, script.get(), options.screenshot)
                                        : engine.RunWindow();
    if (start && !start->Failure().empty()) {
        std::cerr << "turfswap: " << start->Failure() << '\n';
        return 1;
    }
    replay.reset();
    menus.reset();
    campaign.reset();
    match.reset();
    gallery.reset();
    start.reset();
    return status;
}
