// The game's online side, made once the campaign map is up: the network
// clients on the server the settings name (the --server flag, then
// TURFSWAP_SERVER, then the stored address), or on the game's own server on
// 127.0.0.1, which it starts when none answers there yet (and which goes on
// for the other copies until it has been idle a while); then the sign-in and
// the connection's readiness on the overlay, the cloud calls and the
// leaderboard's data. Each frame it hands the clients' replies over and keeps
// the connection's clocks; focus changes reach the connection handler.
#pragma once

#include "meta/CloudCalls.h"
#include "meta/ConnectionHandler.h"
#include "meta/LeaderBoards.h"
#include "meta/RegionConnector.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/net/BackendClient.h"
#include "platform/net/LocalServer.h"
#include "platform/net/NetLoop.h"
#include "platform/net/RoomClient.h"
#include "platform/net/ServerAddress.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace turfswap {

class DebugLog;
class Engine;
class KeyValueStore;
class Loading;
class PlatformRandom;

struct OnlineOptions {
    std::string server;                   // the --server flag; empty: none
    std::string environment;              // TURFSWAP_SERVER; empty: none
    std::filesystem::path dataFolder;     // the player's data folder
    std::filesystem::path serverFolder;   // where the game's own server keeps its data (empty: dataFolder)
    std::filesystem::path serverProgram;  // turfswap-server beside the game
    std::uint16_t localPort = 0;          // the game's own server's port (0: the server's default)
    bool ownServer = true;                // with no address set, start a server of the game's own
    // How long, in seconds, the server it starts stays with no client (TURFSWAP_LOCAL_IDLE_EXIT).
    int localIdleExit = LocalServer::kIdleExitSeconds;
    // Headless: the frames give the network a millisecond each while the
    // connection is not ready, and with `quitWhenReady` the run ends once it is.
    bool headless = false;
    bool quitWhenReady = false;

    // The options of this run: the flag, the environment and the program beside this one.
    static OnlineOptions Of(const std::string& serverFlag, const std::filesystem::path& dataFolder,
                            const std::filesystem::path& executable);
};

class OnlineScene final : public Behaviour {
public:
    // Throws std::runtime_error when the address set is not one.
    OnlineScene(Engine& engine, const OnlineOptions& options, KeyValueStore& store, DebugLog& log,
                PlatformRandom& random, Loading& overlay, ProcessStarter& starter = ProcessStarter::System());
    ~OnlineScene() override;
    OnlineScene(const OnlineScene&) = delete;
    OnlineScene& operator=(const OnlineScene&) = delete;

    // The address the clients use.
    const ServerAddress& Address() const { return address_; }
    // The game's own server; none when an address is set.
    LocalServer* Local() { return local_.get(); }
    // None until the server answers.
    ConnectionHandler* Handler() { return handler_.get(); }
    LeaderBoards& Boards() { return boards_; }
    CloudCalls& Cloud() { return cloud_; }
    RoomClient& Room() { return room_; }
    BackendClient& Backend() { return backend_; }

    void Update(Engine& engine) override;

    // The device's id: made once and kept in the data folder.
    static std::string DeviceId(const std::filesystem::path& dataFolder);
    // The server's address as the options and the stored setting name it (the game's own on
    // 127.0.0.1 when none does); throws std::runtime_error when it is not one.
    static ServerAddress Resolve(const OnlineOptions& options, KeyValueStore& store);

private:
    void Connect();

    OnlineOptions options_;
    KeyValueStore& store_;
    DebugLog& log_;
    Loading& overlay_;
    ServerAddress address_;
    std::unique_ptr<LocalServer> local_;
    std::chrono::steady_clock::time_point waitingSince_;
    bool gaveUp_ = false;
    NetLoop loop_{1};
    BackendClient backend_;
    RoomClient room_;
    CloudCalls cloud_;
    LeaderBoards boards_;
    RegionConnector connector_;
    std::unique_ptr<ConnectionHandler> handler_;
    Registration behaviour_;
    Registration focus_;
};

}  // namespace turfswap
