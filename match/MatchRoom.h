// The online side of a match as the match controller sees it: the room and
// its turn manager, the backend's result declaration, matchmaking's values
// and the leaderboard's pool of filler opponents. The online-play code fills
// it; until then the defaults answer as a client that is in no room, which is
// all an offline or a filler match needs (a filler match's opponent comes
// from FillerOpponent, a stand-in record). What happens in the room reaches
// the match controller through MatchRoomEvents; a client in no room has
// nothing to tell.
#pragma once

#include "match/MatchScreen.h"
#include "match/PlayerData.h"
#include "rules/BoardTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

// What the room tells the match controller as it happens, on the main thread.
class MatchRoomEvents {
public:
    virtual ~MatchRoomEvents() = default;
    // Another player of the room became inactive (it left, or lost its connection) or
    // came back. An inactive player may come back within the room's player time-to-live.
    virtual void OnPlayerActivityChanged(const std::string& name, bool inactive) = 0;
    // Another player left the room for good, or its time-to-live ran out.
    virtual void OnPlayerLeft(const std::string& name) { (void)name; }
    // The turn manager: a turn began or every player finished it.
    virtual void OnTurnBegins(int32_t turn) { (void)turn; }
    virtual void OnTurnCompleted(int32_t turn) { (void)turn; }
    // A message of player 1 or 2 sent without (emotes) or with (moves) the turn's finished
    // flag; the local player's own messages come back too.
    virtual void OnPlayerMove(int32_t player, int32_t turn, const std::vector<uint8_t>& message) {
        (void)player, (void)turn, (void)message;
    }
    virtual void OnPlayerFinished(int32_t player, int32_t turn, const std::vector<uint8_t>& message) {
        (void)player, (void)turn, (void)message;
    }
    // A move of the room's past (player 1 or 2, its turn), replayed after coming back to the
    // room: every move of the match so far, both players', in order.
    virtual void OnCachedMove(int32_t player, int32_t turn, const std::vector<uint8_t>& message) {
        (void)player, (void)turn, (void)message;
    }
    // Every move of the room's past has come (after the last OnCachedMove).
    virtual void OnCacheDelivered() {}
    // The room's board refused the local player's move (the room service's code): it was
    // neither relayed nor counted.
    virtual void OnMoveRefused(const std::string& code) { (void)code; }
    // The backend decided a match that the boards could not agree on (winner 1 or 2, 0: none).
    virtual void OnServerResult(int32_t winner) { (void)winner; }
};

class MatchRoom {
public:
    virtual ~MatchRoom() = default;
    // ---- the room's events ----
    // Who hears them: the match controller that plays in this room; none at first.
    MatchRoomEvents* Events() const { return events_; }
    void SetEvents(MatchRoomEvents* events) { events_ = events; }
    // ---- the room and its turn manager ----
    virtual bool InRoom() const { return false; }
    // The name of the room the client is in (both peers seed their boards from it).
    virtual std::optional<std::string> RoomName() const { return std::nullopt; }
    // The local client is the room's master client (always true outside a room). The master
    // runs the turn clock; the role may pass to the other player during a match.
    virtual bool IsMasterClient() const { return true; }
    // The local player's number (1 or 2), fixed when the match started whoever is master
    // afterwards; 1 outside a room.
    virtual int32_t LocalPlayer() const { return 1; }
    // The match has started on this client: the player numbers are fixed from now on, and
    // turn events held back until now are delivered.
    virtual void MatchStarted() {}
    virtual bool HasTurnManager() const { return false; }
    // The turn manager's turn number and whether it is the local player's turn.
    virtual int32_t TurnNumber() const { return 0; }
    virtual bool IsMyTurn() const { return false; }
    // The room service's server time in milliseconds.
    virtual int32_t ServerTimestamp() const { return 0; }
    // Begins the next turn (the master's time-out).
    virtual void BeginTurn() {}
    // Marks player 1 or 2 finished for the current turn without a message (master only).
    virtual void MarkFinished(int32_t player) { (void)player; }
    // Sends the local player's move with the turn's finished flag.
    virtual void SendMove(const Move& move, bool finished) { (void)move, (void)finished; }
    virtual void SendEmote(int32_t emote) { (void)emote; }
    // Leaves the room (inactive: as a player who may come back).
    virtual void LeaveRoom(bool inactive) { (void)inactive; }
    // The turn manager's turn when the client joined the room (came back to it: the turns
    // the board catches up with before play goes on).
    virtual int32_t JoinedTurn() const { return 0; }
    // Leaves the room as an inactive player and joins it again: the match is set up afresh
    // and the room's moves are replayed onto it (OnCachedMove).
    virtual void Rejoin() {}
    // The room service is connected and ready and the client is neither in a room nor making
    // one: a search may start.
    virtual bool ReadyForSearch() const { return false; }
    // Matchmaking looks for a match on an N x N board.
    virtual void ConnectToRoom(int32_t gridSize) { (void)gridSize; }
    // Names and custom properties of the master client and the player after it.
    virtual std::string MasterName() const { return {}; }
    virtual std::string SlaveName() const { return {}; }
    virtual std::optional<PlayerProperties> MasterProperties() const { return std::nullopt; }
    virtual std::optional<PlayerProperties> SlaveProperties() const { return std::nullopt; }
    // ---- matchmaking ----
    // The starter of a filler match is swapped (the computer moves first).
    virtual bool SwapStarterInFiller() const { return false; }
    virtual void ClearSwapStarterInFiller() {}
    // The board size matchmaking asks for.
    virtual int32_t WantedGridSize() const { return 9; }
    // The match-found countdown is showing.
    virtual bool CountdownShowing() const { return false; }
    // The online match ended (matchmaking's inOnlineGame is cleared).
    virtual void OnlineGameEnded() {}
    // ---- backend ----
    // Declares the result of an online or filler match (winner 1 or 2; the filler
    // opponent's id, empty against a human).
    virtual void DeclareResult(int32_t winner, const std::string& fillerOpponentId) {
        (void)winner, (void)fillerOpponentId;
    }
    // A received move the local rules refused: the boards are out of step. The backend's
    // check of the room's moves decides the match (OnServerResult).
    virtual void ReportDesync(const Move& move) { (void)move; }
    // Asks again for the player's own records.
    virtual void GetOwnRecords() {}
    // ---- leaderboard ----
    // A leaderboard player to pose as a filler match's opponent.
    virtual PlayerData FillerOpponent() { return {"Rival", 1200, "1", ""}; }

private:
    MatchRoomEvents* events_ = nullptr;
};

}  // namespace turfswap
