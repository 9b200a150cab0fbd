// The match's room over the room client: what the match controller asks of
// the room (MatchRoom) answered from the room client and matchmaking, and the
// room's turn events passed on to the controller (MatchRoomEvents) with
// player numbers instead of the room's actor numbers.
//
// The room of a running match is kept in the store by matchmaking; whatever
// ends the match here (a result declared, the room left for good, a desync
// handed to the server) forgets it.
//
// The player numbers are fixed once the room holds both players: the lower
// actor is player 1, who moves first. They never follow the master role,
// which the room service hands on when a player goes inactive. Turn events
// that arrive before the local board is set up (the other client may move as
// soon as its countdown ends) are held until the frame after the match has
// started here.
#pragma once

#include "match/MatchRoom.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace turfswap {

class DebugLog;
class FillerPool;
class MatchBackend;
class RoomClient;
class RpsDemoConnect;
struct RoomPlayerInfo;

class NetMatchRoom final : public MatchRoom {
public:
    NetMatchRoom(RoomClient& client, RpsDemoConnect& matchmaking, FillerPool& pool, DebugLog& log);

    // The backend that hears results (none: nothing is declared).
    void SetBackend(MatchBackend* backend) { backend_ = backend; }
    // The room holds both players: their numbers are fixed from now on.
    void FixPlayers();
    // The room is left: the numbers and the held events go.
    void Forget();
    // Passes on the events held until the match started (each frame, before the match's clock:
    // not in the middle of the board's set-up).
    void Update();

    // ---- from the room client, by way of matchmaking ----
    void HeardTurnBegins(int turn);
    void HeardTurnCompleted(int turn);
    void HeardMove(int actor, int turn, const std::vector<uint8_t>& message, bool finished);
    void HeardActivity(const RoomPlayerInfo& player, bool inactive);
    void HeardLeft(const RoomPlayerInfo& player);
    // A message of the room's event cache after a join; the emotes of the past are dropped.
    void HeardCached(int actor, int turn, const std::vector<uint8_t>& message, bool finished);
    // The room's event cache has all come.
    void HeardCacheDelivered();
    // The room service refused our move.
    void HeardRefusal(const std::string& code);

    // The player number of a room actor (0 when it is no player of the match).
    int32_t PlayerOf(int actor) const;

    // ---- MatchRoom ----
    bool InRoom() const override;
    std::optional<std::string> RoomName() const override;
    bool IsMasterClient() const override;
    int32_t LocalPlayer() const override;
    void MatchStarted() override;
    bool HasTurnManager() const override { return InRoom(); }
    int32_t TurnNumber() const override;
    bool IsMyTurn() const override;
    bool ReadyForSearch() const override;
    void ConnectToRoom(int32_t gridSize) override;
    int32_t ServerTimestamp() const override;
    void BeginTurn() override;
    void MarkFinished(int32_t player) override;
    void SendMove(const Move& move, bool finished) override;
    void SendEmote(int32_t emote) override;
    void LeaveRoom(bool inactive) override;
    int32_t JoinedTurn() const override { return joinedTurn_; }
    void Rejoin() override;
    std::string MasterName() const override;
    std::string SlaveName() const override;
    std::optional<PlayerProperties> MasterProperties() const override;
    std::optional<PlayerProperties> SlaveProperties() const override;
    bool SwapStarterInFiller() const override;
    void ClearSwapStarterInFiller() override;
    int32_t WantedGridSize() const override;
    bool CountdownShowing() const override;
    void OnlineGameEnded() override;
    void DeclareResult(int32_t winner, const std::string& fillerOpponentId) override;
    void ReportDesync(const Move& move) override;
    void GetOwnRecords() override;
    PlayerData FillerOpponent() override;

private:
    // The actors of players 1 and 2: fixed ones, else the room's order as it stands.
    std::array<int, 2> Actors() const;
    const RoomPlayerInfo* Player(int32_t player) const;
    // Runs a turn event now, or holds it until the match has started.
    void Deliver(std::function<void(MatchRoomEvents&)> event);

    RoomClient& client_;
    RpsDemoConnect& matchmaking_;
    FillerPool& pool_;
    DebugLog& log_;
    MatchBackend* backend_ = nullptr;
    bool fixed_ = false;
    std::array<int, 2> actors_{};  // fixed actors of players 1 and 2
    std::string roomName_;         // the room of the match, kept for the result
    int32_t joinedTurn_ = 0;       // the room's turn when the players were fixed
    bool started_ = false;
    std::vector<std::function<void(MatchRoomEvents&)>> held_;
    mutable int64_t clockBase_ = 0;  // server time the turn clock counts from
};

}  // namespace turfswap
