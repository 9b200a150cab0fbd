// The match scene's room when the online side comes up after the scene: it
// answers as a client in no room until the online side plugs its room in,
// then hands every question and request on to it, and the room's events to
// whoever hears this one (the match controller).
#pragma once

#include "match/MatchRoom.h"

namespace turfswap {

class PluggedRoom final : public MatchRoom {
public:
    // The online side's room; none: a client in no room again.
    void Plug(MatchRoom* room) {
        if (room_) room_->SetEvents(nullptr);
        room_ = room;
        if (room_) room_->SetEvents(Events());
    }
    MatchRoom* Plugged() const { return room_; }

    bool InRoom() const override { return Room().InRoom(); }
    std::optional<std::string> RoomName() const override { return Room().RoomName(); }
    bool IsMasterClient() const override { return Room().IsMasterClient(); }
    int32_t LocalPlayer() const override { return Room().LocalPlayer(); }
    void MatchStarted() override { Room().MatchStarted(); }
    bool HasTurnManager() const override { return Room().HasTurnManager(); }
    int32_t TurnNumber() const override { return Room().TurnNumber(); }
    bool IsMyTurn() const override { return Room().IsMyTurn(); }
    int32_t JoinedTurn() const override { return Room().JoinedTurn(); }
    int32_t ServerTimestamp() const override { return Room().ServerTimestamp(); }
    void BeginTurn() override { Room().BeginTurn(); }
    void MarkFinished(int32_t player) override { Room().MarkFinished(player); }
    void SendMove(const Move& move, bool finished) override { Room().SendMove(move, finished); }
    void SendEmote(int32_t emote) override { Room().SendEmote(emote); }
    void LeaveRoom(bool inactive) override { Room().LeaveRoom(inactive); }
    void Rejoin() override { Room().Rejoin(); }
    bool ReadyForSearch() const override { return Room().ReadyForSearch(); }
    void ConnectToRoom(int32_t gridSize) override { Room().ConnectToRoom(gridSize); }
    std::string MasterName() const override { return Room().MasterName(); }
    std::string SlaveName() const override { return Room().SlaveName(); }
    std::optional<PlayerProperties> MasterProperties() const override { return Room().MasterProperties(); }
    std::optional<PlayerProperties> SlaveProperties() const override { return Room().SlaveProperties(); }
    bool SwapStarterInFiller() const override { return Room().SwapStarterInFiller(); }
    void ClearSwapStarterInFiller() override { Room().ClearSwapStarterInFiller(); }
    int32_t WantedGridSize() const override { return Room().WantedGridSize(); }
    bool CountdownShowing() const override { return Room().CountdownShowing(); }
    void OnlineGameEnded() override { Room().OnlineGameEnded(); }
    void DeclareResult(int32_t winner, const std::string& fillerOpponentId) override {
        Room().DeclareResult(winner, fillerOpponentId);
    }
    void ReportDesync(const Move& move) override { Room().ReportDesync(move); }
    void GetOwnRecords() override { Room().GetOwnRecords(); }
    PlayerData FillerOpponent() override { return Room().FillerOpponent(); }

private:
    MatchRoom& Room() const { return room_ ? *room_ : offline_; }

    MatchRoom* room_ = nullptr;
    mutable MatchRoom offline_;
};

}  // namespace turfswap
