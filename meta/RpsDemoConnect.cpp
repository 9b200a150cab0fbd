/*
 * Runs a search from request to match as a state machine held in flags. ConnectToRoom chooses a
 * path by the client's state, the room client's events carry it on, and Update adds what depends
 * on time: the retry while connecting, the filler budget and the waits before reconnecting. A new
 * match, online or filler, passes through MatchFound, while a way back to a kept room ends in
 * BackInRoom. SetMatch must be called before a match can start, and Update every frame.
 */
#include "meta/RpsDemoConnect.h"

#include "match/MoveManager.h"
#include "meta/CloudCalls.h"
#include "meta/MatchFoundPopup.h"
#include "opponent/BotPlayer.h"
#include "platform/net/RoomClient.h"
#include "profile/Prefs.h"
#include "protocol/RoomWire.h"
#include "rules/Grid.h"
#include "rules/Services.h"
#include "version/Version.h"

#include <algorithm>
#include <cmath>

namespace turfswap {

RpsDemoConnect* RpsDemoConnect::instance = nullptr;
const char* RpsDemoConnect::gameVersion = kVersion;

namespace {
constexpr int32_t kStartElo = 1200;
constexpr int32_t kBudgetBaseDraw = 5;   // 0..4 seconds
constexpr int32_t kBudgetLongDraw = 70;  // 0..69 seconds, the least of four draws
constexpr int32_t kBudgetLongDraws = 4;
constexpr int32_t kSecondsPerPlayerOnline = 2;
}  // namespace

RpsDemoConnect::RpsDemoConnect(RpsDemoConnectServices services)
    : s_(services), room_(services.client, *this, services.pool, services.log) {
    // The first one made becomes `instance`; a later one leaves it, and the destructor clears it
    // only for the object it points to.
    if (!instance) instance = this;
    if (!s_.display) s_.display = &noDisplay_;
}

void RpsDemoConnect::SetMatch(Grid& board, MoveManager& manager, BotPlayer* bot) {
    board_ = &board;
    manager_ = &manager;
    bot_ = bot;
}

RpsDemoConnect::~RpsDemoConnect() {
    if (instance == this) instance = nullptr;
}

bool RpsDemoConnect::FillersDisabled() const {
    return s_.store.GetInt(Prefs::FillerMatchesDisabled) != 0;
}

bool RpsDemoConnect::inQueue() const {
    const RoomInfo* room = s_.client.Room();
    return room && room->players.size() == 1;
}

bool RpsDemoConnect::CountdownShowing() const {
    return popup_ && popup_->locked();
}

std::string RpsDemoConnect::RememberedRoom() const {
    return s_.store.GetString(Prefs::OnlineRoom);
}

void RpsDemoConnect::ForgetRoom() {
    if (s_.store.HasKey(Prefs::OnlineRoom)) s_.store.DeleteKey(Prefs::OnlineRoom);
}

void RpsDemoConnect::FixPlayers() {
    room_.FixPlayers();
    // The name is kept only once two players are in, so a room where the player waited alone is
    // not taken for a match to come back to.
    if (const RoomInfo* room = s_.client.Room(); room && room->players.size() == 2)
        s_.store.SetString(Prefs::OnlineRoom, room->name);
}

void RpsDemoConnect::Search() {
    if (!rejoining_) return TryJoiningRandomRoom();
    const std::string room = RememberedRoom();
    s_.log.Log("Coming back to the match's room " + room);
    s_.client.JoinRoom(room);
}

void RpsDemoConnect::RejoinRoom() {
    if (RememberedRoom().empty() || !s_.client.InRoom() || rejoinAfterLeave_) return;
    // Set only if the leave was sent. OnLeftRoom then finds the flag and joins the room again;
    // without it the room would just be left.
    rejoinAfterLeave_ = s_.client.LeaveRoom(true);
}

void RpsDemoConnect::ConnectToRoom(int32_t size) {
    wantedGridSize = size;
    rejoining_ = !RememberedRoom().empty();
    if (s_.store.GetInt(Prefs::OwnElo) == 0) s_.store.SetInt(Prefs::OwnElo, kStartElo);
    s_.client.SetCustomProperties({{RoomWire::Prop::kElo, s_.store.GetInt(Prefs::OwnElo)},
                                   {RoomWire::Prop::kVisuals, MoveManager::StoredVisuals(s_.store)}});
    // Three cases: a ready client searches now; one not connected starts connecting and leaves the
    // search to OnConnectedToMaster through joinfast; in between, tryJoiningRoom makes Update call
    // this again each frame until one of the other two holds.
    if (s_.client.IsReady()) {
        tryJoiningRoom = false;
        Search();
    } else if (!s_.client.IsConnected()) {
        tryJoiningRoom = false;
        s_.client.SetPlayerName(s_.store.GetString(Prefs::OwnNickName));
        s_.client.ConnectToRegion(defaultRegion, gameVersion);
        joinfast = true;
    } else {
        tryJoiningRoom = true;  // connecting: tried again every frame
    }
}

void RpsDemoConnect::TryJoiningRandomRoom() {
    s_.client.JoinRandomRoom({{RoomWire::Prop::kGridSize, wantedGridSize}}, 2);
}

void RpsDemoConnect::CreateRoom() {
    RoomOptions options;
    options.maxPlayers = 2;
    options.playerTtlMs = kPlayerTtlMs;
    options.emptyRoomTtlMs = kEmptyRoomTtlMs;
    options.props = {{RoomWire::Prop::kGridSize, wantedGridSize}};
    options.lobbyProps = {RoomWire::Prop::kGridSize, RoomWire::Prop::kAi};
    // Stays set until the room is joined, the connection fails or an error arrives while in no
    // room; CreatingRoom reports it meanwhile.
    creatingRoom = s_.client.CreateRoom(options);
}

bool RpsDemoConnect::Disconnect() {
    // The room stays the client's until the service answers: one leave is enough.
    if (s_.client.InRoom() && !leaving_) leaving_ = s_.client.LeaveRoom(true);
    s_.display->ExitQueue();
    return leaving_ || !s_.client.InRoom();
}

void RpsDemoConnect::StartFiller() {
    Disconnect();
    MatchFound(false, true);
}

void RpsDemoConnect::MatchFound(bool saving, bool filler) {
    if (popup_) {
        popup_->MatchFound(saving, filler);
        return;
    }
    // No countdown on screen: the match starts at once.
    if (filler)
        FillerGameStarted();
    else
        GameStarted();
}

void RpsDemoConnect::GameStarted() {
    // Coming back to the room, the match starts once it is back.
    if (inOnlineGame || !manager_ || reconnecting_) return;
    if (manager_->InBotGame()) manager_->SaveCurrent();
    manager_->ResetGame();
    OnlineGameStarted();
}

void RpsDemoConnect::OnlineGameStarted() {
    inOnlineGame = true;
    s_.display->ExitQueue();
    if (board_) board_->GameSetup(true, -1);
}

// Leaves inOnlineGame alone: the match has no room, and the lost-connection paths hold or reset a
// match only when that flag is set.
void RpsDemoConnect::FillerGameStarted() {
    if (!manager_ || !board_) return;
    if (manager_->InBotGame()) manager_->SaveCurrent();
    manager_->ResetGame();
    board_->GameSetup(true, -1);
}

// Both parts are whole seconds. With 10 players online and a base draw of 3 the first is 3 + 2 x
// 10 = 23; long draws of 40, 12, 55 and 31 give a second part of 12, so the filler is due after 35
// seconds. Taking the least of four draws makes short waits much likelier than long ones.
void RpsDemoConnect::DrawBudget() {
    const int32_t online = s_.client.PlayersOnline();
    secondsBeforeFiller =
        static_cast<float>(s_.random.Range(0, kBudgetBaseDraw) + kSecondsPerPlayerOnline * online);
    int32_t least = kBudgetLongDraw;
    for (int32_t i = 0; i < kBudgetLongDraws; ++i)
        least = std::min(least, s_.random.Range(0, kBudgetLongDraw));
    secondsAfterFiller = static_cast<float>(least);
}

// The first wait is reconnectSeconds and each further one doubles up to the cap: with 2 and a most
// of 10 the waits would be 2, 4, 8, 10, 10. A reconnectDelay_ of 0 means a fresh start, so each
// place that clears reconnecting_ also sets it back to 0.
void RpsDemoConnect::ScheduleReconnect() {
    reconnecting_ = true;
    reconnectDelay_ =
        reconnectDelay_ <= 0 ? reconnectSeconds : std::min(reconnectDelay_ * 2, reconnectMostSeconds);
    reconnectIn_ = reconnectDelay_;
    s_.log.Log("The match's connection is lost: connecting again in " + std::to_string(reconnectDelay_) +
               " s");
}

void RpsDemoConnect::GiveUpReconnecting() {
    s_.log.LogError("No way back to the match's room " + RememberedRoom() +
                    " within its time-to-live: the match is lost");
    reconnecting_ = false;
    rejoining_ = false;
    reconnectDelay_ = 0;
    ForgetRoom();
    if (manager_ && inOnlineGame) manager_->SceneReset();
}

void RpsDemoConnect::Update(float unscaledDt) {
    room_.Update();
    // The client still counts as in the room until its leave is answered, so ResumeSearch's
    // request waits here.
    if (resumeWhenOut_ && !s_.client.InRoom()) {
        resumeWhenOut_ = false;
        ConnectToRoom(wantedGridSize);
    }
    if (reconnecting_) {
        awaySeconds_ += unscaledDt;
        // The time away runs over all tries together, not per try: after 60 seconds the room's
        // time-to-live for the player has run out and trying on is pointless.
        if (awaySeconds_ * 1000.0f >= static_cast<float>(kPlayerTtlMs)) {
            GiveUpReconnecting();
        } else if (reconnectIn_ > 0) {
            reconnectIn_ -= unscaledDt;
            // The wait crosses zero once, so each wait gives one try, and the next comes only
            // after OnConnectionFail schedules a new wait. A client that is already connected,
            // through a search for example, is left alone; OnConnectedToMaster turns that
            // connection into a rejoin.
            if (reconnectIn_ <= 0 && !s_.client.IsConnected()) {
                rejoining_ = true;
                joinfast = s_.client.ConnectToRegion(defaultRegion, gameVersion);
            }
        }
    }
    if (tryJoiningRoom) ConnectToRoom(wantedGridSize);
    // Placed after the reconnect and retry work, which must run even with fillers turned off.
    if (FillersDisabled()) return;
    if (inQueue()) {
        secondsInQueue += unscaledDt;
        const auto whole = static_cast<int32_t>(std::floor(secondsInQueue));
        // Checks once per whole second. As the budget is in whole seconds too, nothing is missed:
        // with a budget of 35, the check at 34.01 passes by and the one at 35.01 starts the
        // filler.
        if (whole > lastFillerCheck) {
            lastFillerCheck = whole;
            if (secondsInQueue >= secondsBeforeFiller + secondsAfterFiller) StartFiller();
        }
    } else {
        secondsInQueue = 0;
        lastFillerCheck = 0;
        // Drawn anew each frame outside the queue, so the budget in force is the last one drawn
        // before the player was alone in a room, and it stays fixed while waiting.
        DrawBudget();
    }
}

// ---- the connection's side ----

void RpsDemoConnect::ApplyUserId() {
    s_.client.SetPlayerName(s_.store.GetString(Prefs::OwnNickName));
    if (s_.store.GetInt(Prefs::OwnElo) == 0) s_.store.SetInt(Prefs::OwnElo, kStartElo);
    if (!s_.client.ConnectToRegion(defaultRegion, gameVersion))
        s_.log.Log("Room service: already connecting");
    if (signIn_.cloud) {
        signIn_.cloud->UpdateDisplayName();
        signIn_.cloud->UpdateAvatar();
    }
}

bool RpsDemoConnect::MatchStarted() const {
    return manager_ && manager_->gameStarted;
}

void RpsDemoConnect::ResumeSearch() {
    if (s_.client.InRoom()) {
        resumeWhenOut_ = true;
        return;
    }
    ConnectToRoom(wantedGridSize);
}

// ---- the room client's events ----

void RpsDemoConnect::OnConnectedToMaster() {
    UserId = s_.client.UserId();
    s_.store.SetString(Prefs::backendId, UserId);
    s_.log.Log("players " + std::to_string(s_.client.PlayersOnline()));
    if (signIn_.connected) signIn_.connected();
    // Connected again after losing the match's connection: back to its room, whoever connected.
    if (reconnecting_) rejoining_ = joinfast = true;
    if (joinfast) {
        joinfast = false;
        Search();
    }
}

void RpsDemoConnect::OnConnectionFail(const std::string& cause) {
    s_.log.Log("Disconnected due to: " + cause + ". this.previousRoom: " + previousRoom);
    leaving_ = false;
    creatingRoom = false;
    if (signIn_.failed) signIn_.failed();
    rejoinAfterLeave_ = false;
    joinfast = false;
    // Lost in a match (or its countdown): the match holds still until the room is back.
    if (RememberedRoom().empty()) return;
    if (manager_ && inOnlineGame) manager_->AwaitRejoin();
    // Only the first loss starts the clock; failed tries come through here as well and must not
    // extend the time allowed.
    if (!reconnecting_) awaySeconds_ = 0;
    ScheduleReconnect();
}

void RpsDemoConnect::OnRandomJoinFailed(const std::string& /*reason*/) {
    s_.log.Log("OnRelayRandomJoinFailed");
    CreateRoom();
}

void RpsDemoConnect::OnJoinRoomFailed(const std::string& reason) {
    s_.log.Log("OnRelayJoinRoomFailed");
    previousRoom.clear();
    if (!rejoining_) return;
    // The match's room is gone: forgotten, and the search goes on as usual.
    s_.log.Log("The match's room " + RememberedRoom() + " is gone (" + reason + "): looking for a new match");
    rejoining_ = false;
    reconnecting_ = false;
    reconnectDelay_ = 0;
    ForgetRoom();
    if (manager_ && inOnlineGame) manager_->SceneReset();
    TryJoiningRandomRoom();
}

void RpsDemoConnect::BackInRoom() {
    reconnecting_ = false;
    reconnectDelay_ = 0;
    awaySeconds_ = 0;
    const RoomInfo* room = s_.client.Room();
    if (!room || room->players.size() < 2) {
        // The opponent left for good meanwhile: the room's board has decided the match.
        s_.log.Log("Back in the match's room, but the opponent has left it: the match is over");
        ForgetRoom();
        if (manager_ && inOnlineGame) manager_->SceneReset();
        // The other leaves pass true, to stay in the room as an inactive player; this match is
        // over, so the place is given up.
        leaving_ = s_.client.LeaveRoom(false);
        return;
    }
    FixPlayers();
    s_.log.Log("Back in the match's room " + room->name + " at turn " + std::to_string(room->turn));
    if (!manager_ || !board_) return;
    if (manager_->InBotGame()) manager_->SaveCurrent();
    // Whatever was under way for the match goes; it is set up as at its start.
    manager_->AwaitRejoin();
    manager_->SceneReset();
    OnlineGameStarted();
}

void RpsDemoConnect::OnJoinedRoom() {
    const RoomInfo* room = s_.client.Room();
    if (!room) return;
    s_.log.Log("Joined room: " + room->name);
    leaving_ = false;
    previousRoom = room->name;
    creatingRoom = false;
    if (rejoining_) {
        rejoining_ = false;
        if (room->name == RememberedRoom()) return BackInRoom();
    }
    if (room->players.size() < 2) {
        const float r = s_.random.RangeFloat(0.0f, 1.0f);
        // With 1 player online the chance is 0.55 - 0.045 = 0.505, with 10 it is 0.1, and from 13
        // on it is below zero, so no immediate filler is started.
        const float chance =
            kFillerChance - kFillerChancePerPlayer * static_cast<float>(s_.client.PlayersOnline());
        if (r < chance && !FillersDisabled()) {
            if (bot_) bot_->addExtraWait = true;
            StartFiller();
            swapStarterInFiller = true;
        } else {
            s_.display->EnteredQueue();
        }
        return;
    }
    // The joining player learns here that the room is full; the one who waited gets
    // OnPlayerConnected.
    FixPlayers();
    MatchFound(false, false);
}

void RpsDemoConnect::OnLeftRoom() {
    leaving_ = false;
    room_.Forget();
    if (!rejoinAfterLeave_) return;
    rejoinAfterLeave_ = false;
    rejoining_ = true;
    Search();
}

void RpsDemoConnect::OnPlayerConnected(const RoomPlayerInfo& player) {
    s_.log.Log("OnRelayPlayerConnected() " + player.name);
    FixPlayers();
    s_.client.SetRoomOpenVisible(false, false);
    // The player may be in a bot game while waiting, and `saving` tells the popup so.
    MatchFound(manager_ && manager_->InBotGame(), false);
}

void RpsDemoConnect::OnPlayerActivityChanged(const RoomPlayerInfo& player) {
    room_.HeardActivity(player, player.inactive);
}

void RpsDemoConnect::OnPlayerLeft(const RoomPlayerInfo& player) {
    room_.HeardLeft(player);
}

void RpsDemoConnect::OnTurnBegins(int turn) {
    room_.HeardTurnBegins(turn);
}

void RpsDemoConnect::OnTurnCompleted(int turn) {
    room_.HeardTurnCompleted(turn);
}

void RpsDemoConnect::OnPlayerMove(int actor, int turn, const std::vector<std::uint8_t>& message) {
    // Moves and finishing moves share HeardMove; the last argument tells them apart.
    room_.HeardMove(actor, turn, message, false);
}

void RpsDemoConnect::OnPlayerFinished(int actor, int turn, const std::vector<std::uint8_t>& message) {
    room_.HeardMove(actor, turn, message, true);
}

void RpsDemoConnect::OnCachedMessage(int actor, int turn, const std::vector<std::uint8_t>& message,
                                     bool finished) {
    room_.HeardCached(actor, turn, message, finished);
}

void RpsDemoConnect::OnCacheDelivered() {
    room_.HeardCacheDelivered();
}

void RpsDemoConnect::OnMoveRefused(const std::string& code, const std::string& /*reason*/) {
    room_.HeardRefusal(code);
}

void RpsDemoConnect::OnWarning(const std::string& reason) {
    s_.log.Log("Room service warning: " + reason);
}

void RpsDemoConnect::OnError(const std::string& code, const std::string& reason) {
    s_.log.LogError("Room service error " + code + ": " + reason);
    // A refused creation leaves nothing under way.
    if (creatingRoom && !s_.client.InRoom()) creatingRoom = false;
}

}  // namespace turfswap
