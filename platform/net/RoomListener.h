#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

// A player of the room the local client is in.
struct RoomPlayerInfo {
    int actor = 0;       // player order in the room, from 1
    std::string userId;  // the backend player id
    std::string name;
    nlohmann::json props = nlohmann::json::object();
    bool inactive = false;  // dropped or left, may still come back
};

// The room the local client is in.
struct RoomInfo {
    std::string name;
    int maxPlayers = 0;
    nlohmann::json props = nlohmann::json::object();
    bool open = true;
    bool visible = true;
    int master = 0;  // actor of the master client
    int turn = 0;    // the turn manager's turn number
    std::vector<RoomPlayerInfo> players;

    // The player with that actor number, or nullptr.
    const RoomPlayerInfo* Player(int actor) const;
};

// What the room client reports to the game. Every call comes on the main
// thread from RoomClient::Poll. All have empty defaults.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    // Signed in to the region; the service is ready for room operations.
    virtual void OnConnectedToMaster() {}
    // The connection could not be made or was lost; `cause` says why.
    virtual void OnConnectionFail(const std::string& /*cause*/) {}
    // The connection ended because the game asked for it.
    virtual void OnDisconnected() {}
    virtual void OnJoinedRoom() {}
    virtual void OnRandomJoinFailed(const std::string& /*reason*/) {}
    virtual void OnJoinRoomFailed(const std::string& /*reason*/) {}
    virtual void OnLeftRoom() {}
    // Another player entered the room.
    virtual void OnPlayerConnected(const RoomPlayerInfo& /*player*/) {}
    // A player went inactive or came back.
    virtual void OnPlayerActivityChanged(const RoomPlayerInfo& /*player*/) {}
    // A player left for good (or its time-to-live ran out).
    virtual void OnPlayerLeft(const RoomPlayerInfo& /*player*/) {}
    virtual void OnMasterClientSwitched(int /*actor*/) {}
    virtual void OnTurnBegins(int /*turn*/) {}
    virtual void OnTurnCompleted(int /*turn*/) {}
    // A message sent with finished = false.
    virtual void OnPlayerMove(int /*actor*/, int /*turn*/, const std::vector<std::uint8_t>& /*message*/) {}
    // A message sent with finished = true.
    virtual void OnPlayerFinished(int /*actor*/, int /*turn*/, const std::vector<std::uint8_t>& /*message*/) {
    }
    // A message of the room's event cache, replayed after a join (to come back to a room):
    // the room's past, in order. By default it is heard as it was when it was new.
    virtual void OnCachedMessage(int actor, int turn, const std::vector<std::uint8_t>& message,
                                 bool finished) {
        if (finished)
            OnPlayerFinished(actor, turn, message);
        else
            OnPlayerMove(actor, turn, message);
    }
    // Everything the room's event cache held at the last join has come (a ping sent on
    // "joined" came back after it).
    virtual void OnCacheDelivered() {}
    // The room service refused the local player's move (its error code: notYourTurn, offBoard,
    // illegalMove, matchOver, turnOver, ...): it was neither relayed nor cached. OnError hears it
    // too.
    virtual void OnMoveRefused(const std::string& /*code*/, const std::string& /*reason*/) {}
    // The turn timer of the service is not used; kept for completeness.
    virtual void OnTurnTimeEnds(int /*turn*/) {}
    // The service refused something without closing (a warning or an error).
    virtual void OnWarning(const std::string& /*reason*/) {}
    virtual void OnError(const std::string& /*code*/, const std::string& /*reason*/) {}
};

}  // namespace turfswap
