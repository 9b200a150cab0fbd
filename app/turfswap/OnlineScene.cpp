#include "app/turfswap/OnlineScene.h"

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
// How long the game's own server may take to come up.
constexpr auto kServerPatience = std::chrono::seconds(10);

std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

OnlineOptions OnlineOptions::Of(const std::string& serverFlag, const fs::path& dataFolder,
                                const fs::path& executable) {
    OnlineOptions o;
    o.server = serverFlag;
    o.environment = Getenv(ServerAddress::kVariable);
    o.dataFolder = dataFolder;
    o.serverProgram = executable.parent_path() / LocalServer::kProgram;
    const std::string port = Getenv(LocalServer::kPortVariable);
    if (!port.empty()) {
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

std::string OnlineScene::DeviceId(const fs::path& dataFolder) {
    const fs::path file = dataFolder / kDeviceFile;
    if (std::ifstream in(file); in) {
        std::string id;
        std::getline(in, id);
        if (!id.empty()) return id;
    }
    std::random_device device;
    char id[33];
    std::snprintf(id, sizeof id, "%08x%08x%08x%08x", device(), device(), device(), device());
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    std::ofstream(file) << id << '\n';
    return id;
}

OnlineScene::OnlineScene(Engine& engine, const OnlineOptions& options, KeyValueStore& store, DebugLog& log,
                         PlatformRandom& random, Loading& overlay, ProcessStarter& starter)
    : options_(options),
      store_(store),
      log_(log),
      overlay_(overlay),
      address_(Resolve(options, store)),
      backend_(loop_, address_.host, address_.port),
      room_(loop_, &connector_),
      cloud_({backend_, store, log, random}),
      boards_({backend_, store, log, random,
               [this] {
                   if (handler_) handler_->LeaderboardReady();
               }}),
      connector_({room_, store, log, cloud_, kVersion,
                  [this] {
                      if (handler_) handler_->RegionConnect();
                      boards_.PopulateBoards();
                  },
                  [this] {
                      if (handler_) handler_->ConnectionFailed();
                  }}) {
    room_.SetServer(address_.host, address_.port);
    auto netLog = [&log](const std::string& line) { log.LogError(line); };
    room_.SetLog(netLog);
    backend_.SetLog(netLog);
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
    waitingSince_ = std::chrono::steady_clock::now();
    behaviour_ = engine.AddBehaviour(*this);
    focus_ = engine.OnFocusChanged([this](bool focus) {
        if (handler_) handler_->FocusChanged(focus);
    });
    if (!gaveUp_ && (!local_ || local_->Answers())) Connect();
}

OnlineScene::~OnlineScene() {
    if (overlay_.Live()) overlay_.SetProgress(nullptr);
}

void OnlineScene::Connect() {
    handler_ = std::make_unique<ConnectionHandler>(ConnectionServices{
        AuthServices{backend_, room_, store_, log_, DeviceId(options_.dataFolder), kVersion}, overlay_,
        cloud_, connector_});
    overlay_.SetProgress(handler_.get());
}

void OnlineScene::Update(Engine& engine) {
    if (!handler_) {
        if (gaveUp_) return;
        if (local_->Answers()) return Connect();
        if (options_.headless) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (std::chrono::steady_clock::now() - waitingSince_ > kServerPatience) {
            log_.LogError("Online: our own server did not come up on " + address_.Text());
            gaveUp_ = true;
        }
        return;
    }
    backend_.Poll();
    room_.Poll();
    handler_->Tick(engine.Clock().UnscaledDeltaTime());
    if (!options_.headless) return;
    if (!handler_->AllConnected()) return std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (options_.quitWhenReady) {
        log_.Log("Online: connected; the run ends");
        options_.quitWhenReady = false;
        engine.Quit();
    }
}

}  // namespace turfswap
