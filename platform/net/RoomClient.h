#pragma once

#include "platform/net/MainThreadQueue.h"
#include "platform/net/NetLoop.h"
#include "platform/net/RoomListener.h"
#include "platform/net/WsConnection.h"
#include "protocol/Endpoints.h"
#include "protocol/RoomMessages.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace turfswap {

// The game's adapter of the realtime room service: connection to a region
// with the application version and custom authentication ("username",
// "token"), the local player's name and properties, random join, room
// creation and rejoin, players and master client, the turn manager, the
// players online and the server time. Calls never block: network work runs
// on the NetLoop, and state changes and events reach the game only in
// Poll(), which the frame loop calls on the main thread. With several server
// nodes, a room may live on another node than the one the client signed in
// at: a "redirect" sends the client there, and it signs in at that node with
// the same hello and joins the room without the listener seeing the move,
// which hears only the "joined" (or the failure) at the end.
class RoomClient {
public:
    // Makes the connection to the service (tests give a stand-in).
    using ConnectionFactory = std::function<std::shared_ptr<WsConnection>(NetLoop&, WsConnection::Handlers)>;
    // Where the client writes what it drops (a bad event from the service).
    using LogSink = std::function<void(const std::string&)>;

    // `listener` may be nullptr and must outlive the client.
    RoomClient(NetLoop& loop, RoomListener* listener, ConnectionFactory factory = {});
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // Who hears of events from now on (nullptr: nobody); must outlive the client.
    void SetListener(RoomListener* listener) { listener_ = listener; }
    void SetLog(LogSink log) { log_ = std::move(log); }
    // Where the service runs (default 127.0.0.1 and the server's default port).
    void SetServer(const std::string& host, std::uint16_t port);
    // Custom authentication: "username" (backend player id) and "token".
    void SetAuthValues(const std::string& username, const std::string& token);
    // The local player's name.
    void SetPlayerName(const std::string& name) { playerName_ = name; }
    // Connects to a region with the application version; false if already connected or connecting.
    bool ConnectToRegion(const std::string& region, const std::string& appVersion);
    // Closes the connection (OnDisconnected follows).
    void Disconnect();

    // Sets (merges) the local player's custom properties.
    void SetCustomProperties(const nlohmann::json& props);
    const nlohmann::json& CustomProperties() const { return ownProps_; }
    // Joins a random open room matching `expected` made for `maxPlayers` (0: any).
    bool JoinRandomRoom(const nlohmann::json& expected, int maxPlayers);
    // Creates a room (the service names it); the client joins it.
    bool CreateRoom(const RoomOptions& options);
    // Joins (or comes back to) a room by name.
    bool JoinRoom(const std::string& name);
    // Leaves the room; `inactive` keeps the slot for the room's player time-to-live.
    bool LeaveRoom(bool inactive);
    // Opens/closes the room and shows/hides it from random joins.
    bool SetRoomOpenVisible(bool open, bool visible);

    // Turn manager.
    int Turn() const { return room_ ? room_->turn : 0; }
    // True outside a room; in a room, the master owns even turns, the other player odd ones.
    bool IsMyTurn() const;
    bool BeginTurn();
    bool MarkPlayerFinished(int actor);
    bool SendMove(const std::vector<std::uint8_t>& message, bool finished);
    bool ClearHistory();

    // State.
    bool IsConnected() const { return state_ != State::Disconnected; }
    bool IsReady() const { return state_ == State::Ready; }
    bool InRoom() const { return room_.has_value(); }
    const RoomInfo* Room() const { return room_ ? &*room_ : nullptr; }
    int LocalActor() const { return localActor_; }
    // True outside a room (filler matches rely on it) and on the room's master client.
    bool IsMasterClient() const { return !room_ || room_->master == localActor_; }
    const std::string& UserId() const { return userId_; }
    const std::string& PlayerName() const { return playerName_; }
    int PlayersOnline() const { return playersOnline_; }
    // The service's clock in milliseconds, estimated from its last reading.
    std::int64_t ServerTimeMs() const;

    // Applies what the network delivered and calls the listener (main thread,
    // once per frame); returns the number of items handled.
    int Poll();

private:
    enum class State { Disconnected, Connecting, Ready };
    // What the last room request asked for, so that a redirect that cannot be followed fails it.
    enum class Request { Join, JoinRandom };
    // Redirects followed in a row before the client gives up on the room.
    static constexpr int kMaxRedirects = 3;
    // Opens a connection to `host`:`port` and signs in with the hello of ConnectToRegion.
    void Open(const std::string& host, std::uint16_t port);
    void Redirected(const RoomMessages::Redirect& to, RoomListener& l);
    bool SendOp(std::string text, bool needRoom);
    void Handle(const std::string& text);
    void Closed(const std::string& reason, bool clean);
    void SyncTime(std::int64_t serverTime, std::int64_t rttMs);
    RoomPlayerInfo* FindPlayer(int actor);
    void Log(const std::string& line) const;

    NetLoop& loop_;
    RoomListener* listener_;
    ConnectionFactory factory_;
    LogSink log_;
    std::shared_ptr<MainThreadQueue> inbox_ = std::make_shared<MainThreadQueue>();
    std::shared_ptr<WsConnection> conn_;
    std::uint64_t generation_ = 0;  // drops deliveries of an earlier connection
    std::string host_ = Endpoints::kDefaultHost;
    std::uint16_t port_ = Endpoints::kDefaultPort;
    std::string username_, token_, playerName_;
    std::string appVersion_, region_;  // of the last ConnectToRegion, signed in with again on a redirect
    State state_ = State::Disconnected;
    bool redirecting_ = false;  // signing in at the node a redirect named
    std::string redirectRoom_;  // joined there once signed in
    int redirects_ = 0;         // redirects followed since the last room request was answered
    Request request_ = Request::Join;
    std::string userId_;
    std::string lastError_;
    nlohmann::json ownProps_ = nlohmann::json::object();
    std::optional<RoomInfo> room_;
    int localActor_ = 0;
    int playersOnline_ = 0;
    std::int64_t serverBaseMs_ = 0;
    std::chrono::steady_clock::time_point localBase_{};
    std::chrono::steady_clock::time_point lastPing_{};
    std::int64_t nextPingId_ = 1;
    std::int64_t pingSentId_ = 0;
    std::int64_t cacheMarkId_ = 0;  // the ping sent on "joined": its pong follows the event cache
    std::chrono::steady_clock::time_point pingSentAt_{};
};

}  // namespace turfswap
