// Matchmaking: puts the player into a two-player room of the wanted board
// size (a random join on "gridsize", else a room of its own), waits for an
// opponent, and gives up waiting for a filler match against the computer
// when the patience budget runs out (or at once, now and then, when few
// players are online). The match-found countdown (MatchFoundPopup) then
// starts the match. It is the room client's listener: the room's turn
// events go on to the match's room (NetMatchRoom), which it owns.
//
// Coming back: the room of a running match is kept in the store. A search
// that finds one kept joins that room instead (a game started again after
// it was ended), and so does a connection lost during the match, tried again
// after a short wait that doubles up to a most, for as long as the room's
// player time-to-live lasts. Back in the room the match is set up as at its
// start and the room's moves are made on it (MoveManager::OnCachedMove); a
// room that is gone is forgotten and the search goes on as usual.
#pragma once

#include "meta/NetMatchRoom.h"
#include "meta/OnlineSearch.h"
#include "platform/net/RoomListener.h"
#include "profile/Prefs.h"

#include <cstdint>
#include <functional>
#include <string>

namespace turfswap {

class BotPlayer;
class CloudCalls;
class DebugLog;
class FillerPool;
class Grid;
class KeyValueStore;
class MatchFoundPopup;
class MoveManager;
class PlatformRandom;
class RoomClient;

// The search display of the menus (a plain default: nothing shown).
class SearchDisplay {
public:
    virtual ~SearchDisplay() = default;
    virtual void EnteredQueue() {}
    virtual void ExitQueue() {}
};

struct RpsDemoConnectServices {
    RoomClient& client;
    KeyValueStore& store;
    DebugLog& log;
    PlatformRandom& random;
    FillerPool& pool;
    SearchDisplay* display = nullptr;  // none: nothing shown
};

// What the sign-in side hears of the connection to the region.
struct SearchSignIn {
    CloudCalls* cloud = nullptr;      // the display name and avatar go there once signed in
    std::function<void()> connected;  // connected to the region (RegionConnect, the leaderboards)
    std::function<void()> failed;     // the connection could not be made or was lost
};

class RpsDemoConnect final : public RoomListener, public OnlineSearch {
public:
    static RpsDemoConnect* instance;
    // The region every search connects to.
    static constexpr const char* defaultRegion = "us";
    // Player time-to-live of a created room: a dropped player may come back this long.
    static constexpr int64_t kPlayerTtlMs = 60000;
    // Empty-room time-to-live: a room nobody is left in goes at once.
    static constexpr int64_t kEmptyRoomTtlMs = 0;
    // The immediate filler match: its chance is kFillerChance - kFillerChancePerPlayer x players online.
    static constexpr float kFillerChance = 0.55f;
    static constexpr float kFillerChancePerPlayer = 0.045f;

    std::string UserId;
    bool creatingRoom = false;
    std::string previousRoom;
    bool inOnlineGame = false;
    bool joinfast = false;
    bool tryJoiningRoom = false;
    bool swapStarterInFiller = false;
    float secondsBeforeFiller = 0;
    float secondsAfterFiller = 0;
    float secondsInQueue = 0;
    int32_t lastFillerCheck = 0;
    int32_t wantedGridSize = 9;
    // Seconds before the first try to connect again after the connection is lost in a match,
    // doubled after each failed try up to reconnectMostSeconds.
    float reconnectSeconds = Prefs::reconnectSeconds;
    float reconnectMostSeconds = Prefs::reconnectMostSeconds;
    // The version the room service checks at sign-in: the game's own.
    static const char* gameVersion;

    explicit RpsDemoConnect(RpsDemoConnectServices services);
    ~RpsDemoConnect() override;
    RpsDemoConnect(const RpsDemoConnect&) = delete;
    RpsDemoConnect& operator=(const RpsDemoConnect&) = delete;

    // The match scene's live board and controller, which the search starts matches on, and the
    // computer, told to wait longer before an immediate filler match. The scene is made after
    // matchmaking (it plays in matchmaking's room); nothing starts before this is called.
    void SetMatch(Grid& board, MoveManager& manager, BotPlayer* bot);
    // The countdown that follows a match found (none: the match starts at once).
    void SetPopup(MatchFoundPopup* popup) { popup_ = popup; }
    // The match's room, for the match controller.
    NetMatchRoom& Room() { return room_; }

    void ConnectToRoom(int32_t size);
    void TryJoiningRandomRoom();
    // Leaves the room as an inactive player and closes the search display; false when no
    // leave could be sent.
    bool Disconnect() override;
    void StartFiller();
    // The countdown has ended: the online match starts, unless it already has.
    void GameStarted();
    void OnlineGameStarted();
    // The filler countdown has ended: the board is set up for an online match without a room.
    void FillerGameStarted();
    // In a room that holds exactly one player.
    bool inQueue() const;
    // The room of the match under way, kept in the store; empty when none.
    std::string RememberedRoom() const;
    void ForgetRoom();
    // Leaves the match's room as an inactive player and joins it again: the match is set up
    // afresh and the room's moves are made on it.
    void RejoinRoom();
    // Trying to connect again after the connection was lost in a match.
    bool Reconnecting() const { return reconnecting_; }
    bool CountdownShowing() const;
    // The per-frame work, with the unscaled frame time.
    void Update(float unscaledDt);

    // ---- the connection's side (OnlineSearch) ----
    void SetSignIn(SearchSignIn signIn) { signIn_ = std::move(signIn); }
    void ApplyUserId() override;
    bool CreatingRoom() const override { return creatingRoom; }
    bool MatchStarted() const override;
    // Searches again for wantedGridSize, once the room left is gone.
    void ResumeSearch() override;

    // ---- the room client's events ----
    void OnConnectedToMaster() override;
    void OnConnectionFail(const std::string& cause) override;
    void OnJoinedRoom() override;
    void OnRandomJoinFailed(const std::string& reason) override;
    void OnJoinRoomFailed(const std::string& reason) override;
    void OnLeftRoom() override;
    void OnPlayerConnected(const RoomPlayerInfo& player) override;
    void OnPlayerActivityChanged(const RoomPlayerInfo& player) override;
    void OnPlayerLeft(const RoomPlayerInfo& player) override;
    void OnTurnBegins(int turn) override;
    void OnTurnCompleted(int turn) override;
    void OnPlayerMove(int actor, int turn, const std::vector<std::uint8_t>& message) override;
    void OnPlayerFinished(int actor, int turn, const std::vector<std::uint8_t>& message) override;
    void OnCachedMessage(int actor, int turn, const std::vector<std::uint8_t>& message,
                         bool finished) override;
    void OnCacheDelivered() override;
    void OnMoveRefused(const std::string& code, const std::string& reason) override;
    void OnWarning(const std::string& reason) override;
    void OnError(const std::string& code, const std::string& reason) override;

private:
    bool FillersDisabled() const;
    void CreateRoom();
    void MatchFound(bool saving, bool filler);
    // A new patience budget, drawn while the player is not alone in a room.
    void DrawBudget();
    // The room holds both players: their numbers are fixed and the room is kept.
    void FixPlayers();
    // Joins the kept room when coming back, else a random room.
    void Search();
    // Back in the kept room: the match is set up again and its moves made.
    void BackInRoom();
    void ScheduleReconnect();
    void GiveUpReconnecting();

    RpsDemoConnectServices s_;
    Grid* board_ = nullptr;
    MoveManager* manager_ = nullptr;
    BotPlayer* bot_ = nullptr;
    NetMatchRoom room_;
    MatchFoundPopup* popup_ = nullptr;
    SearchDisplay noDisplay_;
    bool leaving_ = false;           // a leave is sent and its answer not yet in
    SearchSignIn signIn_;
    bool resumeWhenOut_ = false;     // a search to resume once the room is left
    bool rejoining_ = false;         // the next join is the kept room's
    bool rejoinAfterLeave_ = false;  // the room is left to be joined again
    bool reconnecting_ = false;      // the connection was lost in a match
    float reconnectIn_ = 0;          // seconds to the next try
    float reconnectDelay_ = 0;       // the last wait between tries
    float awaySeconds_ = 0;          // since the connection was lost
};

}  // namespace turfswap
