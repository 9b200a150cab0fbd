// The game's online side, made once the campaign map is up: the network
// clients on the server the settings name (the --server flag, then
// TURFSWAP_SERVER, then the stored address), or on the game's own server on
// 127.0.0.1, which it starts when none answers there yet (and which goes on
// for the other copies until it has been idle a while); then the sign-in and
// the connection's readiness on the overlay, the cloud calls, the
// leaderboard's data and its pool of filler opponents, and matchmaking with
// its match-found countdown. The map's play-online panel searches through it;
// online and filler matches play on the campaign's match scene in
// matchmaking's room: the map gives way when a match is found (a running
// offline level is saved) and comes back once the online match is left. Each
// frame it hands the clients' replies over and keeps the connection's clocks;
// focus changes reach the connection handler.
#pragma once

#include "match/FillerRecord.h"
#include "meta/AnalyticsSender.h"
#include "meta/CloudCalls.h"
#include "meta/ConnectionHandler.h"
#include "meta/LeaderBoards.h"
#include "meta/MatchFoundPopup.h"
#include "meta/MatchResults.h"
#include "meta/OnlinePlay.h"
#include "meta/RpsDemoConnect.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/net/BackendClient.h"
#include "platform/net/LocalServer.h"
#include "platform/net/NetLoop.h"
#include "platform/net/RoomClient.h"
#include "platform/net/ServerAddress.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace turfswap {

class CampaignScene;
class DebugLog;
class Engine;
class KeyValueStore;
class Loading;
class MatchEvents;
class PlatformRandom;
class UIManagerMenus;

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
    // --online N: the panel's size N is chosen and "Play online" pressed once it takes input.
    int32_t searchSize = 0;
    // The run ends once a match's result has been shown and the backend has answered it.
    bool quitAfterMatch = false;

    // The options of this run: the flag, the environment and the program beside this one.
    static OnlineOptions Of(const std::string& serverFlag, const std::filesystem::path& dataFolder,
                            const std::filesystem::path& executable);
};

class OnlineScene final : public Behaviour, private OnlinePlaySearch {
public:
    // Throws std::runtime_error when the address set is not one.
    // With the menus, a match found takes the screen from them and its end brings them back at
    // the home window; without, the campaign's map gives way and comes back.
    OnlineScene(Engine& engine, const OnlineOptions& options, KeyValueStore& store, DebugLog& log,
                PlatformRandom& random, Loading& overlay, CampaignScene& campaign,
                UIManagerMenus* menus = nullptr, ProcessStarter& starter = ProcessStarter::System());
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
    AnalyticsSender& Sender() { return analytics_; }
    RpsDemoConnect& Matchmaking() { return matchmaking_; }
    MatchFoundPopup& Countdown() { return popup_; }
    MatchResults& Results() { return results_; }

    void Update(Engine& engine) override;

    // The device's id: kept in the data folder, taken over from the store key an older
    // online run kept it under, else made once.
    static std::string DeviceId(const std::filesystem::path& dataFolder, KeyValueStore& store);
    // The server's address as the options and the stored setting name it (the game's own on
    // 127.0.0.1 when none does); throws std::runtime_error when it is not one.
    static ServerAddress Resolve(const OnlineOptions& options, KeyValueStore& store);

private:
    // Seconds a finished match stays before a run that quits after it ends, and the longest
    // wait (in real time: a headless clock runs faster) for the backend's answer to the result.
    static constexpr float kResultSeconds = 2.0f;
    static constexpr std::chrono::seconds kBackendPatience{10};
    // How long a headless run that plays a match waits to be signed in.
    static constexpr std::chrono::seconds kSignInPatience{30};

    void Connect();
    // ---- OnlinePlaySearch ----
    bool SignedIn() const override;
    bool ReadyForSearch() const override;
    void StartSearch(int32_t gridSize) override;
    void CancelSearch() override;
    int32_t PlayersOnline() const override { return room_.PlayersOnline(); }
    // The map gives way to a match found and comes back once an online match is left.
    void FollowMatch();
    // A run that quits after its match: once the result has been shown and answered.
    void QuitAfterMatch(Engine& engine, float dt);

    OnlineOptions options_;
    KeyValueStore& store_;
    DebugLog& log_;
    Loading& overlay_;
    CampaignScene& campaign_;
    UIManagerMenus* menus_;
    // The search shows on the map's panel and on the menus' home window.
    struct Displays final : SearchDisplay {
        Displays(SearchDisplay* panel, SearchDisplay* menus) : shown{panel, menus} {}
        std::array<SearchDisplay*, 2> shown;
        void EnteredQueue() override {
            for (SearchDisplay* d : shown)
                if (d) d->EnteredQueue();
        }
        void ExitQueue() override {
            for (SearchDisplay* d : shown)
                if (d) d->ExitQueue();
        }
    } displays_;
    ServerAddress address_;
    std::unique_ptr<LocalServer> local_;
    std::chrono::steady_clock::time_point waitingSince_;
    bool gaveUp_ = false;
    NetLoop loop_{1};
    BackendClient backend_;
    // Sends the match scene's waiting analytics events in batches.
    AnalyticsSender analytics_;
    RoomClient room_;
    CloudCalls cloud_;
    LeaderBoards boards_;
    RpsDemoConnect matchmaking_;
    MatchResults results_;
    MatchFoundPopup popup_;
    MatchEvents* logEvents_;  // the match's events before the filler record stood in front
    FillerRecord filler_;
    std::unique_ptr<ConnectionHandler> handler_;
    bool searched_ = false;      // the search of --online N has been started
    bool playedOnline_ = false;  // an online or filler match has been played and not yet left
    float overFor_ = 0;
    std::chrono::steady_clock::time_point shownUntil_{};  // when the result had been shown
    Registration behaviour_;
    Registration focus_;
};

}  // namespace turfswap
