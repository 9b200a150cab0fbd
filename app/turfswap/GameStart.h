// The way into the game when no match, replay or gallery is asked for: the
// loader scene with the terms screen on the very first start, the connection
// overlay over every screen, then the main scene loaded next to the loader;
// once the loader is gone, the tutorial while it is not done, the first-run
// welcome while no nickname is stored, and the campaign map, which the main
// scene holds beside the match (`CampaignScene`), with the online side
// (`OnlineScene`) coming up beside it and playing its matches on the campaign's
// match scene. The tutorial is plugged in
// (`UseMatchTutorial`, or a stand-in from a test); without one it is skipped
// with a line in the log. A test may also put a stand-in in the map's place.
#pragma once

#include "app/paths/GamePaths.h"
#include "app/turfswap/CampaignScene.h"
#include "app/turfswap/MatchScene.h"
#include "app/turfswap/MenuScene.h"
#include "app/turfswap/OnlineScene.h"
#include "meta/GameLoader.h"
#include "meta/InfoScript.h"
#include "meta/InitGame.h"
#include "meta/Loading.h"
#include "meta/StartupData.h"
#include "meta/WebOpener.h"
#include "meta/WebPages.h"
#include "meta/WelcomeHandler.h"
#include "meta/WelcomeRegions.h"
#include "profile/Wallet.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

class DebugLog;
class Engine;
class KeyValueStore;
class PlatformRandom;

// The steps of the start that can be plugged in.
struct StartSteps {
    // Plays the tutorial and calls `done` once it is over.
    std::function<void(std::function<void()> done)> tutorial;
    // Opens something in the campaign map's place; none: the campaign's own map.
    std::function<void()> map;
};

// The browser through the engine, which hands an http or https address to the system's opener.
class EngineWebPages final : public WebPages {
public:
    explicit EngineWebPages(Engine& engine) : engine_(engine) {}
    bool Open(const std::string& address) override;

private:
    Engine& engine_;
};

class GameStart {
public:
    enum class Step { Loader, Tutorial, Welcome, Map };

    // Reads the start-up settings, loads the loader scene and the overlay; throws DataError
    // (a screen) or std::runtime_error (the settings) naming what is wrong.
    GameStart(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
              PlatformRandom& random, WebPages& pages, MatchSceneOptions matchOptions = {});
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;

    // The start-up settings of assets/startup.json; every problem is appended to problems.
    static StartupData ReadSettings(const GamePaths& paths, std::vector<std::string>& problems);

    // Plugs in the tutorial and the map.
    void SetSteps(StartSteps steps) { steps_ = std::move(steps); }
    // The online side comes up with the campaign map (none unless this is called).
    void SetOnline(OnlineOptions options) { onlineOptions_ = std::move(options); }
    // Plugs in the tutorial's three boards on the main scene's board.
    void UseMatchTutorial();
    // A run that goes straight online (--online N): the tutorial counts as done, and a
    // nickname is made up when none is stored, so that the start goes to the map and signs in.
    static void SkipToOnline(KeyValueStore& store, PlatformRandom& random);

    Step Current() const { return step_; }
    // Why the main scene could not be loaded; empty while nothing went wrong.
    const std::string& Failure() const { return loader_.Failure(); }

    const StartupData& Settings() const { return data_; }
    WebOpener& Terms() { return terms_; }
    GameLoader& Loader() { return loader_; }
    Loading& Overlay() { return overlay_; }
    Wallet& Coins() { return wallet_; }
    // The main scene's pieces; none until it is loaded.
    InitGame* Init() { return init_.get(); }
    MatchScene* Match() { return campaign_ ? &campaign_->Match() : nullptr; }
    CampaignScene* Campaign() { return campaign_.get(); }
    MenuScene* Menus() { return menus_.get(); }
    // Every window, campaign map and level opened once the main scene is loaded (--unlock-all).
    void SetUnlockAll(bool on) { unlockAll_ = on; }
    WelcomeHandler* Welcome() { return welcome_.get(); }
    // The online side; none until the map has opened.
    OnlineScene* Online() { return online_.get(); }

private:
    static StartupData ReadSettings(const GamePaths& paths);
    static Engine& LoadLoader(Engine& engine);
    void MainLoaded(Scene& main);
    void LoaderGone();
    void AfterTutorial();
    void OpenMap();
    void GoOnline();
    // The welcome's region list, from the server the online side will use.
    void FetchRegions();

    Engine& engine_;
    GamePaths paths_;
    KeyValueStore& store_;
    DebugLog& log_;
    PlatformRandom& random_;
    WebPages& pages_;
    MatchSceneOptions matchOptions_;
    StartSteps steps_;
    Step step_ = Step::Loader;
    StartupData data_;
    Wallet wallet_;
    Loading overlay_;
    WebOpener terms_;
    GameLoader loader_;
    std::unique_ptr<InitGame> init_;
    std::unique_ptr<CampaignScene> campaign_;
    std::unique_ptr<MenuScene> menus_;
    bool unlockAll_ = false;
    std::unique_ptr<WelcomeHandler> welcome_;
    std::unique_ptr<WelcomeRegions> regions_;  // while the welcome is up
    std::unique_ptr<InfoScript> info_;
    std::optional<OnlineOptions> onlineOptions_;
    std::unique_ptr<OnlineScene> online_;
};

}  // namespace turfswap
