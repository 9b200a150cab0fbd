/*
 * Connects the campaign to online play and takes it apart again. The options settle the server's
 * address, the constructor plugs matchmaking, results and boards into the campaign's panels and
 * match, and Connect makes the connection handler once there is a server to talk to. Update
 * therefore has two stages: without a handler it waits for the game's own server or gives up, and
 * with one it polls the clients, advances matchmaking and follows the match. The destructor
 * unplugs what the constructor put into the campaign and the menus, so both must outlive this
 * object.
 */
#include "app/turfswap/OnlineScene.h"

#include "app/turfswap/CampaignScene.h"
#include "meta/OnlineProgress.h"
#include "meta/UIManagerMenus.h"

#include "meta/Loading.h"
#include "platform/engine/Engine.h"
#include "profile/Prefs.h"
#include "protocol/Endpoints.h"
#include "rules/Services.h"
#include "version/Version.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace turfswap {

namespace fs = std::filesystem;

namespace {
constexpr const char* kDeviceFile = "device-id";
// The store key an older online run kept the device id under.
constexpr std::string_view kOlderDeviceKey = "onlinedevice";
// How long the game's own server may take to come up.
constexpr auto kServerPatience = std::chrono::seconds(10);

// getenv gives null for an unset variable, from which a string must not be built; unset and empty
// thus look the same to the callers.
std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

// Fills in only what the flag, the environment and the paths decide; the remaining fields, such as
// headless and searchSize, keep their defaults for the caller to set.
OnlineOptions OnlineOptions::Of(const std::string& serverFlag, const fs::path& dataFolder,
                                const fs::path& executable) {
    OnlineOptions o;
    o.server = serverFlag;
    o.environment = Getenv(ServerAddress::kVariable);
    o.dataFolder = dataFolder;
    o.serverProgram = executable.parent_path() / LocalServer::kProgram;
    const std::string port = Getenv(LocalServer::kPortVariable);
    if (!port.empty()) {
        // The port is read as part of a whole address, so it goes through the same parser as every
        // other one: "8123" is read as kHost plus ":8123" and gives 8123. When the variable is
        // empty, localPort stays 0 and Resolve uses the default port.
        auto read = ServerAddress::Read(std::string(LocalServer::kHost) + ":" + port);
        if (!read)
            throw std::runtime_error(std::string(LocalServer::kPortVariable) + " is not a port: " + port);
        o.localPort = read->port;
    }
    const std::string idle = Getenv(LocalServer::kIdleExitVariable);
    if (!idle.empty()) {
        auto seconds = LocalServer::IdleSeconds(idle);
        if (!seconds)
            throw std::runtime_error(std::string(LocalServer::kIdleExitVariable) +
                                     " is not a number of seconds: " + idle);
        o.localIdleExit = *seconds;
    }
    return o;
}

// An empty choice means the game's own server, and only then does localPort count: 9000 gives port
// 9000 on the local host, 0 gives Endpoints::kDefaultPort. A named address brings its own port.
ServerAddress OnlineScene::Resolve(const OnlineOptions& options, KeyValueStore& store) {
    const std::string text =
        ServerAddress::Choose(options.server, options.environment, store.GetString(Prefs::OnlineServer));
    const std::uint16_t localPort = options.localPort ? options.localPort : Endpoints::kDefaultPort;
    if (text.empty()) return {LocalServer::kHost, localPort};
    std::string error;
    auto address = ServerAddress::Read(text, &error);
    if (!address) throw std::runtime_error(error);
    return *address;
}

// The file wins over the store, and only its first line is read. An id from the older key, the one
// OnlineMatch::SignIn writes, is copied into the file, so later starts find it there. An empty
// file counts as no file.
std::string OnlineScene::DeviceId(const fs::path& dataFolder, KeyValueStore& store) {
    const fs::path file = dataFolder / kDeviceFile;
    if (std::ifstream in(file); in) {
        std::string id;
        std::getline(in, id);
        if (!id.empty()) return id;
    }
    // A folder an older online run signed in from keeps its player.
    std::string id = store.GetString(kOlderDeviceKey);
    if (id.empty()) {
        std::random_device device;
        // Four numbers of eight hex digits each make 32 characters, and the last byte is for the
        // terminator. Small numbers are padded, so 0x1f becomes 0000001f and the length stays the
        // same.
        char made[33];
        std::snprintf(made, sizeof made, "%08x%08x%08x%08x", device(), device(), device(), device());
        id = made;
    }
    std::error_code ec;
    // The error-code form does not throw, so the id is returned for this run even when the folder
    // cannot be made.
    fs::create_directories(dataFolder, ec);
    std::ofstream(file) << id << '\n';
    return id;
}

OnlineScene::OnlineScene(Engine& engine, const OnlineOptions& options, KeyValueStore& store, DebugLog& log,
                         PlatformRandom& random, Loading& overlay, CampaignScene& campaign,
                         UIManagerMenus* menus, ProcessStarter& starter)
    : options_(options),
      store_(store),
      log_(log),
      overlay_(overlay),
      campaign_(campaign),
      menus_(menus),
      displays_(&campaign.OnlinePanel(), menus),
      address_(Resolve(options, store)),
      backend_(loop_, address_.host, address_.port),
      analytics_(backend_, campaign.Match().AnalyticsQueue(), log),
      room_(loop_, &matchmaking_),
      cloud_({backend_, store, log, random}),
      boards_({backend_, store, log, random,
               [this] {
                   // The handler does not exist until Connect has run, so each callback that
                   // reaches for it checks first.
                   if (handler_) handler_->LeaderboardReady();
                   if (menus_) menus_->UpdateMenuInfos();  // the rating and the place just read
               }}),
      matchmaking_(RpsDemoConnectServices{room_, store, log, random, boards_, &displays_}),
      results_(backend_, cloud_, log),
      popup_(engine, matchmaking_),
      logEvents_(campaign.Match().Manager().Events()),
      filler_(logEvents_) {
    room_.SetServer(address_.host, address_.port);
    auto netLog = [&log](const std::string& line) { log.LogError(line); };
    room_.SetLog(netLog);
    backend_.SetLog(netLog);

    // Matches play on the campaign's match scene, in matchmaking's room; the filler record
    // stands in front of the match log for the filler match's result.
    MatchScene& match = campaign.Match();
    matchmaking_.SetMatch(match.Board(), match.Manager(), &match.Bot());
    matchmaking_.SetSignIn({&cloud_,
                            [this] {
                                if (handler_) handler_->RegionConnect();
                                // The daily bar's day on the room service's clock.
                                if (OnlineProgress::instance)
                                    OnlineProgress::instance->UpdateOnlineRewardStatus();
                                boards_.PopulateBoards();
                            },
                            [this] {
                                if (handler_) handler_->ConnectionFailed();
                            }});
    matchmaking_.Room().SetBackend(&results_);
    // The filler record is shared: the match feeds it as its events, and the results read it when
    // the game played is a filler game.
    results_.SetFiller(&filler_, [&manager = match.Manager()] { return manager.InFillerGame(); });
    match.Manager().SetEvents(&filler_);
    campaign.Room().Plug(&matchmaking_.Room());
    campaign.OnlinePanel().SetSearch(this);
    if (menus_) menus_->SetSearch(this);
    campaign.BoardPanel().SetBoards(&boards_);

    // Makes the same choice as Resolve, which no longer shows whether its address was named or is
    // the local default.
    const bool own =
        ServerAddress::Choose(options.server, options.environment, store.GetString(Prefs::OnlineServer))
            .empty();
    if (own && !options.ownServer) {
        log.Log("Online: no server is set and none of our own is started");
        gaveUp_ = true;
    } else if (own) {
        local_ = std::make_unique<LocalServer>(
            starter, options.serverFolder.empty() ? options.dataFolder : options.serverFolder,
            options.serverProgram, address_.port, options.localIdleExit);
        std::string error;
        if (!local_->Ensure(error)) {
            log.LogError("Online: no server of our own: " + error);
            gaveUp_ = true;
        } else {
            log.Log(local_->Started() ? "Online: started our own server on " + address_.Text()
                                      : "Online: using the server on " + address_.Text());
        }
    } else {
        log.Log("Online: the server is " + address_.Text());
    }
    // Both waits in Update start here: ten seconds for the game's own server, and thirty for a
    // headless run that plays a match to be signed in. Time spent on the first counts towards the
    // second.
    waitingSince_ = std::chrono::steady_clock::now();
    // Before the match scene's clock (-1): the room's events come in first.
    behaviour_ = engine.AddBehaviour(*this, -2);
    focus_ = engine.OnFocusChanged([this](bool focus) {
        if (handler_) handler_->FocusChanged(focus);
    });
    // Takes back the hooks set further up, so the panels have no search or boards to call on.
    if (gaveUp_) {  // nothing to play on: offline
        campaign.OnlinePanel().SetSearch(nullptr);
        if (menus_) menus_->SetSearch(nullptr);
        campaign.BoardPanel().SetBoards(nullptr);
    }
    // A named server is tried at once, and so is a local one that already answers. A local one
    // still starting is left to Update, which asks it again each frame.
    if (!gaveUp_ && (!local_ || local_->Answers())) Connect();
}

// The panels lose their search before anything else and are told to leave the queue, so none goes
// on showing a search that has ended.
OnlineScene::~OnlineScene() {
    OnlinePlay& panel = campaign_.OnlinePanel();
    panel.SetSearch(nullptr);
    panel.ExitQueue();
    if (menus_) {
        menus_->SetSearch(nullptr);
        menus_->ExitQueue();
    }
    campaign_.BoardPanel().SetBoards(nullptr);
    campaign_.Room().Plug(nullptr);
    // Puts back the events that were there before the filler record, which is destroyed with this
    // object.
    campaign_.Match().Manager().SetEvents(logEvents_);
    if (room_.InRoom()) room_.LeaveRoom(false);
    // handler_ is destroyed after this body, so the overlay has to let go of it first.
    if (overlay_.Live()) overlay_.SetProgress(nullptr);
}

// Making handler_ is what moves Update to its second stage. The device id is read here and not in
// the constructor, so a run that never reaches a server does not make one through this path.
void OnlineScene::Connect() {
    handler_ = std::make_unique<ConnectionHandler>(ConnectionServices{
        AuthServices{backend_, room_, store_, log_, DeviceId(options_.dataFolder, store_), kVersion},
        overlay_, cloud_, matchmaking_});
    overlay_.SetProgress(handler_.get());
}

bool OnlineScene::SignedIn() const {
    return handler_ && handler_->backendAuthenticated && handler_->connectedToRegion;
}

bool OnlineScene::ReadyForSearch() const {
    return SignedIn() && handler_->ReadyForSearch();
}

// The search goes through the match's manager, not straight to matchmaking, while CancelSearch
// speaks to matchmaking directly.
void OnlineScene::StartSearch(int32_t gridSize) {
    log_.Log("Online: searching for a " + std::to_string(gridSize) + " x " + std::to_string(gridSize) +
             " match");
    campaign_.Match().Manager().RouteToConnectRoom(gridSize);
}

void OnlineScene::CancelSearch() {
    log_.Log("Online: the search is cancelled");
    matchmaking_.Disconnect();
}

void OnlineScene::FollowMatch() {
    Adventures& map = campaign_.Map();
    const MoveManager& manager = campaign_.Match().Manager();
    // The lock of the countdown marks a match found. The checks on Covered and IsOpen skip the
    // call when the menus or the map have already given way.
    if (popup_.locked() && menus_ && !menus_->Covered()) menus_->MatchStarting();
    if (popup_.locked() && map.IsOpen()) map.LevelStarted();
    // A match held still to come back to its room is still on.
    const bool playing = manager.gameStarted || manager.AwaitingRejoin();
    if (playing && manager.isOnline) {
        // Remembered across frames, since once the match is left the manager no longer tells that
        // one was played. The way back is taken once, when nothing is played or awaited and no new
        // countdown is locked.
        playedOnline_ = true;
    } else if (playedOnline_ && !playing && !popup_.locked()) {
        playedOnline_ = false;
        if (menus_) {
            log_.Log("Online: the match is left; back to the menus");
            menus_->MatchLeft();
        } else {
            log_.Log("Online: the match is left; back to the map");
            map.Open();
        }
        boards_.PopulateBoards();  // the board after the match's result
    }
}

void OnlineScene::QuitAfterMatch(Engine& engine, float dt) {
    MatchScene& match = campaign_.Match();
    const MoveManager& manager = match.Manager();
    // isOnline is part of the test so that the end of an offline campaign level does not end the
    // run.
    const bool over =
        manager.gameStarted && manager.isOnline && manager.gameOver && !match.Queue().queueExists();
    overFor_ = over ? overFor_ + dt : 0;
    if (overFor_ <= kResultSeconds + MoveManager::kResultDelaySeconds) return;
    const auto now = std::chrono::steady_clock::now();
    if (shownUntil_ == std::chrono::steady_clock::time_point{}) shownUntil_ = now;
    // Results still waiting for an answer hold the run, but for no more than ten real seconds from
    // the first frame past the delay.
    if (results_.Pending() > 0 && now - shownUntil_ <= kBackendPatience) return;
    log_.Log("Online: the match is over; the run ends");
    // Cleared so that further frames before the engine stops do not ask to quit again.
    options_.quitAfterMatch = false;
    engine.Quit();
}

void OnlineScene::Update(Engine& engine) {
    const auto now = std::chrono::steady_clock::now();
    if (!handler_) {
        // local_ is set whenever this is reached without having given up: with a named server the
        // constructor has already connected, and handler_ exists.
        if (!gaveUp_ && local_->Answers()) return Connect();
        if (!gaveUp_ && now - waitingSince_ > kServerPatience) {
            log_.LogError("Online: our own server did not come up on " + address_.Text());
            gaveUp_ = true;
            campaign_.OnlinePanel().SetSearch(nullptr);
            if (menus_) menus_->SetSearch(nullptr);
            campaign_.BoardPanel().SetBoards(nullptr);
        }
        if (gaveUp_ && options_.quitAfterMatch) {
            log_.LogError("Online: no server to play on; the run ends");
            options_.quitAfterMatch = false;
            return engine.Quit();
        }
        if (options_.headless) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    const float dt = engine.Clock().UnscaledDeltaTime();
    // Replies are taken in before the results, the handler and matchmaking advance, so these work
    // with what arrived this frame. The countdown comes after the matchmaking it watches.
    backend_.Poll();
    analytics_.Update(dt);
    room_.Poll();
    results_.Update();
    handler_->Tick(dt);
    matchmaking_.Update(dt);
    popup_.Update(dt);
    if (options_.searchSize > 0 && !searched_ && ReadyForSearch()) {
        // Set before the panel is pressed, so the search asked for on the command line starts once
        // and is not repeated when the connection is ready again after the match.
        searched_ = true;
        OnlinePlay& panel = campaign_.OnlinePanel();
        panel.ChooseSize(options_.searchSize);
        panel.Play();
    }
    FollowMatch();
    if (options_.quitAfterMatch) QuitAfterMatch(engine, dt);
    // What follows is for headless runs only, so quitWhenReady has no effect in a run with a
    // window.
    if (!options_.headless) return;
    if (!handler_->AllConnected()) {
        if (options_.quitAfterMatch && now - waitingSince_ > kSignInPatience) {
            log_.LogError("Online: not signed in in time; the run ends");
            options_.quitAfterMatch = false;
            return engine.Quit();
        }
        return std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Waiting in a room for a person: the frames wait a little for the network too, so a run's
    // frames last while a real opponent may come.
    if (room_.InRoom() && !campaign_.Match().Manager().gameStarted)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reached only with everything connected, as the branch above returns until then.
    if (options_.quitWhenReady) {
        log_.Log("Online: connected; the run ends");
        options_.quitWhenReady = false;
        engine.Quit();
    }
}

}  // namespace turfswap
