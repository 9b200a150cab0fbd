/*
 * Runs the game's start as a chain of callbacks. The constructor loads the loader scene and the
 * overlay; GameLoader then calls MainLoaded, which builds the campaign, menus and welcome, and
 * later LoaderGone, which walks on through tutorial, welcome and map to the online side. Entries
 * in the key-value store decide which steps are passed over. The callbacks capture this object, so
 * it has to outlive the pieces it builds and a running tutorial.
 */
#include "app/turfswap/GameStart.h"

#include "app/paths/DataFiles.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "profile/Prefs.h"
#include "rules/Services.h"

#include <stdexcept>

namespace turfswap {

namespace {
constexpr const char* kOverlayScreen = "overlay";
// The numbers a made-up nickname ends in.
constexpr int32_t kMadeUpNames = 10000;
}  // namespace

bool EngineWebPages::Open(const std::string& address) {
    return engine_.OpenWebPage(address);
}

// An unreadable file gives default settings plus one problem, so callers must look at problems and
// not at the returned data.
StartupData GameStart::ReadSettings(const GamePaths& paths, std::vector<std::string>& problems) {
    const std::filesystem::path file = paths.assets / "startup.json";
    const std::optional<std::string> text = ReadDataFile(file);
    if (!text) {
        problems.push_back(file.string() + ": file: cannot be read");
        return {};
    }
    return StartupData::Read(*text, file.string(), problems);
}

// Throws only the first problem. It runs while data_ is initialised, so bad settings end the
// construction before a scene is loaded.
StartupData GameStart::ReadSettings(const GamePaths& paths) {
    std::vector<std::string> problems;
    StartupData data = ReadSettings(paths, problems);
    if (!problems.empty()) throw std::runtime_error(problems.front());
    return data;
}

// Returns the engine so that the call can sit in the initialiser of overlay_: both scenes are
// loaded before Loading is constructed.
Engine& GameStart::LoadLoader(Engine& engine) {
    engine.LoadScene(GameLoader::kLoaderScene);
    engine.LoadSceneAdditive(kOverlayScreen);
    return engine;
}

// Members are initialised in the order the header declares them: data_ must precede overlay_ and
// terms_, which take its pages. The callbacks given to loader_ fill members declared after it, so
// they must not run before construction ends.
GameStart::GameStart(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
                     PlatformRandom& random, WebPages& pages, MatchSceneOptions matchOptions)
    : engine_(engine),
      paths_(paths),
      store_(store),
      log_(log),
      random_(random),
      pages_(pages),
      matchOptions_(matchOptions),
      data_(ReadSettings(paths)),
      wallet_(store),
      overlay_(LoadLoader(engine), LoadingServices{pages, data_.pages}),
      terms_(engine, store, pages, data_.pages),
      loader_(engine, GameLoaderEvents{.mainLoaded = [this](Scene& main) { MainLoaded(main); },
                                       .loaderUnloaded = [this] { LoaderGone(); }}) {}

// The order matters: the menus take the campaign, and the welcome takes the characters of its
// match scene.
void GameStart::MainLoaded(Scene& main) {
    // The main scene's objects are made here, and new ones go there.
    engine_.SetActiveScene(main);
    // The start-up settings first: the first-time set-up wipes the store.
    init_ = std::make_unique<InitGame>(InitGameServices{engine_, store_, wallet_, {}}, data_.cheats);
    // The match scene and the campaign's map beside it, hidden until the map's turn comes.
    campaign_ = std::make_unique<CampaignScene>(engine_, paths_, store_, log_, random_, matchOptions_, false);
    // Comes after the campaign, whose progress it needs, and before the menus are built.
    // SetUnlockAll has no effect once this has run.
    if (unlockAll_) MenuScene::UnlockAll(store_, campaign_->Match().Progress());
    // The menus beside it, shown once the start is through.
    menus_ = std::make_unique<MenuScene>(engine_, paths_, store_, log_, random_, *campaign_);
    welcome_ = std::make_unique<WelcomeHandler>(
        engine_, WelcomeServices{store_, data_.nicknames, &Match()->Characters(), [this] { OpenMap(); },
                                 [this] { FetchRegions(); }});
    info_ = std::make_unique<InfoScript>(engine_, pages_, data_.pages);
    // The menus wait while the welcome or the connection overlay is up.
    menus_->Menus().SetLoading([this] {
        // Evaluated on each call, so it follows the overlay as it comes and goes; a missing canvas
        // counts as not up.
        const SceneObject* overlay = overlay_.loadingCanvas;
        return (welcome_ && welcome_->Shown()) || (overlay && overlay->ActiveInHierarchy());
    });
}

// The done callback is set before the tutorial starts, so an end is not missed. Match() is null
// until the main scene is loaded, but the step runs only from LoaderGone. A later SetSteps
// replaces this step too.
void GameStart::UseMatchTutorial() {
    steps_.tutorial = [this](std::function<void()> done) {
        Match()->SetOnTutorialDone(std::move(done));
        Match()->StartTutorial();
    };
}

// Writes the two entries that LoaderGone and AfterTutorial test. A stored nickname is kept;
// otherwise a draw of 42 gives "Player42".
void GameStart::SkipToOnline(KeyValueStore& store, PlatformRandom& random) {
    store.SetInt(Prefs::TutorialDone, 1);
    if (store.GetString(Prefs::OwnNickName).empty())
        store.SetString(Prefs::OwnNickName, "Player" + std::to_string(random.Range(0, kMadeUpNames)));
}

void GameStart::LoaderGone() {
    step_ = Step::Tutorial;
    if (store_.GetInt(Prefs::TutorialDone) != 0) return AfterTutorial();
    if (!steps_.tutorial) {
        log_.Log("Start: no tutorial to play yet; skipped");
        return AfterTutorial();
    }
    log_.Log("Start: the tutorial");
    // The step stays at Tutorial until the plugged-in function calls back.
    steps_.tutorial([this] { AfterTutorial(); });
}

// With a nickname stored the map opens at once; otherwise the welcome is shown and opens it
// through the callback given in MainLoaded.
void GameStart::AfterTutorial() {
    if (!store_.GetString(Prefs::OwnNickName).empty()) return OpenMap();
    step_ = Step::Welcome;
    welcome_->Show();
}

void GameStart::FetchRegions() {
    if (!onlineOptions_) return;
    // An empty choice means that no address was named by option, environment or store, which
    // leaves the game's own server.
    const bool own = ServerAddress::Choose(onlineOptions_->server, onlineOptions_->environment,
                                           store_.GetString(Prefs::OnlineServer))
                         .empty();
    if (own && !onlineOptions_->ownServer) return;
    ServerAddress address;
    try {
        address = OnlineScene::Resolve(*onlineOptions_, store_);
    } catch (const std::runtime_error&) {
        return;  // the online side says what is wrong with it
    }
    // Held in a member so that the fetch outlives this call; OpenMap drops it.
    regions_ = std::make_unique<WelcomeRegions>(engine_, address.host, address.port, log_);
    regions_->Fetch(
        [this](std::vector<RegionPing> regions) { welcome_->RegionsFetched(std::move(regions)); });
}

void GameStart::OpenMap() {
    step_ = Step::Map;
    regions_.reset();
    if (steps_.map) {
        steps_.map();
    } else {
        // Only picks the wording of the log line; the menus are started either way.
        const bool homeLocked = store_.GetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kHome)) == 1;
        log_.Log(homeLocked ? "Start: the campaign map" : "Start: the home window");
        menus_->Menus().Start();
    }
    GoOnline();
}

// Does nothing without online options or once the online side exists. If setting it up throws, the
// error is logged and the game carries on with the map; online_ stays null when the OnlineScene
// constructor was what threw.
void GameStart::GoOnline() {
    if (!onlineOptions_ || online_) return;
    try {
        online_ = std::make_unique<OnlineScene>(engine_, *onlineOptions_, store_, log_, random_, overlay_,
                                                *campaign_, &menus_->Menus());
        // The wheel's days on the room service's clock once the connection has one.
        menus_->Clock().Plug([this]() -> DayClock* { return online_ ? online_->Handler() : nullptr; });
        // An advert watched while searching leaves the room and searches again once it has paid.
        menus_->Adverts().SetSearch(AdvertSearch{
            .searching =
                [this] {
                    // Creating a room counts as searching too, not just waiting in the queue.
                    return online_ &&
                           (online_->Matchmaking().inQueue() || online_->Matchmaking().CreatingRoom());
                },
            .disconnect = [this] { return online_ && online_->Matchmaking().Disconnect(); },
            .resume =
                [this] {
                    if (online_) online_->Matchmaking().ResumeSearch();
                },
        });
    } catch (const std::runtime_error& e) {
        log_.LogError(std::string("Online: ") + e.what());
    }
}

}  // namespace turfswap
