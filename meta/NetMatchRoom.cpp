/*
 * Stands between the room service, which speaks of actors, and the match controller, which speaks
 * of players 1 and 2. Turn events, moves and the cache's messages come in through the Heard
 * methods and go to Deliver, which queues them until MatchStarted has been called and Update has
 * run; activity, departures and refusals go straight to the listener. Outgoing calls are handed to
 * the room client, matchmaking or the backend, with player numbers turned back into actors where
 * needed. FixPlayers has to run for each match before a result is declared, since it stores the
 * room name used there.
 */
#include "meta/NetMatchRoom.h"

#include "meta/FillerPool.h"
#include "meta/MatchBackend.h"
#include "meta/RpsDemoConnect.h"
#include "platform/net/RoomClient.h"
#include "protocol/MoveMessage.h"
#include "rules/Services.h"

#include <algorithm>
#include <limits>

namespace turfswap {

namespace {
// Turns JSON values into text: strings as they are, whole numbers and booleans spelled out.
// Fractions, nulls and nested values are skipped, so {"a": 7, "b": true, "c": 1.5} gives a = "7"
// and b = "true" only. Anything but an object gives an empty map.
PlayerProperties Properties(const nlohmann::json& props) {
    PlayerProperties out;
    if (!props.is_object()) return out;
    for (const auto& [key, value] : props.items()) {
        if (value.is_string())
            out[key] = value.get<std::string>();
        else if (value.is_number_integer())
            out[key] = std::to_string(value.get<int64_t>());
        else if (value.is_boolean())
            out[key] = value.get<bool>() ? "true" : "false";
    }
    return out;
}
}  // namespace

NetMatchRoom::NetMatchRoom(RoomClient& client, RpsDemoConnect& matchmaking, FillerPool& pool, DebugLog& log)
    : client_(client), matchmaking_(matchmaking), pool_(pool), log_(log) {}

// Until the players are fixed this is worked out anew on each call and can change as players come
// and go: actors 5 and 3 give {3, 5}, actor 5 alone gives {5, 0}. A 0 marks an empty seat.
std::array<int, 2> NetMatchRoom::Actors() const {
    if (fixed_) return actors_;
    std::array<int, 2> actors{};
    const RoomInfo* room = client_.Room();
    if (!room) return actors;
    std::vector<int> order;
    for (const RoomPlayerInfo& p : room->players) order.push_back(p.actor);
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size() && i < actors.size(); ++i) actors[i] = order[i];
    return actors;
}

void NetMatchRoom::FixPlayers() {
    // When the players are already fixed, Actors() returns the same pair, so a repeated call keeps
    // the numbers and only refreshes the room name and the turn. With a seat still empty, fixed_
    // stays false and the numbers go on following the room.
    actors_ = Actors();
    fixed_ = actors_[0] != 0 && actors_[1] != 0;
    if (const RoomInfo* room = client_.Room()) {
        roomName_ = room->name;
        joinedTurn_ = room->turn;
    }
    if (fixed_)
        log_.Log("Players fixed: actor " + std::to_string(actors_[0]) + " is player 1, actor " +
                 std::to_string(actors_[1]) + " player 2; the local player is " +
                 std::to_string(LocalPlayer()));
}

void NetMatchRoom::Forget() {
    // Without this, Actors() would go on answering with the old pair in the next room. The room
    // name stays until the next FixPlayers replaces it.
    fixed_ = false;
    actors_ = {};
    started_ = false;
    held_.clear();
    joinedTurn_ = 0;
}

int32_t NetMatchRoom::PlayerOf(int actor) const {
    const std::array<int, 2> actors = Actors();
    // The test for 0 is needed because an empty seat is also 0: without it, actor 0 would pass for
    // the player of that seat.
    if (actor != 0 && actor == actors[0]) return 1;
    if (actor != 0 && actor == actors[1]) return 2;
    return 0;
}

const RoomPlayerInfo* NetMatchRoom::Player(int32_t player) const {
    const RoomInfo* room = client_.Room();
    // The range is checked before player - 1 becomes an index into the two seats.
    if (!room || player < 1 || player > 2) return nullptr;
    return room->Player(Actors()[static_cast<size_t>(player - 1)]);
}

void NetMatchRoom::Deliver(std::function<void(MatchRoomEvents&)> event) {
    // Behind held events, in the order they came.
    if (!started_ || !held_.empty()) {
        // An event that comes after MatchStarted but before Update is queued too, as running it at
        // once would put it ahead of older ones. Once events flow, one that finds no listener is
        // dropped, not held.
        held_.push_back(std::move(event));
        return;
    }
    if (MatchRoomEvents* events = Events()) event(*events);
}

void NetMatchRoom::MatchStarted() {
    // Only raises the flag: the held events wait for the next Update, so no listener runs inside
    // this call.
    started_ = true;
}

void NetMatchRoom::Update() {
    if (!started_ || held_.empty()) return;
    std::vector<std::function<void(MatchRoomEvents&)>> held;
    // The list is emptied before it is run, so a handler that leads back to Deliver or Forget
    // changes held_ and not the vector being walked.
    held.swap(held_);
    for (auto& event : held)
        if (MatchRoomEvents* events = Events()) event(*events);
}

void NetMatchRoom::HeardTurnBegins(int turn) {
    Deliver([turn](MatchRoomEvents& e) { e.OnTurnBegins(turn); });
}

void NetMatchRoom::HeardTurnCompleted(int turn) {
    Deliver([turn](MatchRoomEvents& e) { e.OnTurnCompleted(turn); });
}

// The actor is turned into a player number on arrival, not when the event runs. The closures hold
// their own copy of the message, because they may run frames later, when the caller's buffer need
// not exist any more.
void NetMatchRoom::HeardMove(int actor, int turn, const std::vector<uint8_t>& message, bool finished) {
    const int32_t player = PlayerOf(actor);
    if (player == 0) {
        log_.LogError("A message of actor " + std::to_string(actor) +
                      ", no player of this match, is dropped");
        return;
    }
    if (finished)
        Deliver([player, turn, message](MatchRoomEvents& e) { e.OnPlayerFinished(player, turn, message); });
    else
        Deliver([player, turn, message](MatchRoomEvents& e) { e.OnPlayerMove(player, turn, message); });
}

void NetMatchRoom::HeardActivity(const RoomPlayerInfo& player, bool inactive) {
    // Not held back: the match controller ignores it until a match runs.
    if (MatchRoomEvents* events = Events()) events->OnPlayerActivityChanged(player.name, inactive);
}

void NetMatchRoom::HeardLeft(const RoomPlayerInfo& player) {
    if (MatchRoomEvents* events = Events()) events->OnPlayerLeft(player.name);
}

void NetMatchRoom::HeardCached(int actor, int turn, const std::vector<uint8_t>& message, bool finished) {
    // Emotes are sent as unfinished messages, so this test is what drops them. It comes before the
    // player lookup, so they leave no error in the log.
    if (!finished) return;
    const int32_t player = PlayerOf(actor);
    if (player == 0) {
        log_.LogError("A move of the room's past by actor " + std::to_string(actor) +
                      ", no player of this match, is dropped");
        return;
    }
    Deliver([player, turn, message](MatchRoomEvents& e) { e.OnCachedMove(player, turn, message); });
}

// Goes through the same queue as the cached moves, so the listener hears it after them.
void NetMatchRoom::HeardCacheDelivered() {
    Deliver([](MatchRoomEvents& e) { e.OnCacheDelivered(); });
}

void NetMatchRoom::HeardRefusal(const std::string& code) {
    if (MatchRoomEvents* events = Events()) events->OnMoveRefused(code);
}

void NetMatchRoom::Rejoin() {
    matchmaking_.RejoinRoom();
}

bool NetMatchRoom::InRoom() const {
    return client_.InRoom();
}

std::optional<std::string> NetMatchRoom::RoomName() const {
    if (const RoomInfo* room = client_.Room()) return room->name;
    return std::nullopt;
}

bool NetMatchRoom::IsMasterClient() const {
    return client_.IsMasterClient();
}

// An actor that holds neither seat counts as player 1, so callers get 1 or 2 and never 0.
int32_t NetMatchRoom::LocalPlayer() const {
    const int32_t player = PlayerOf(client_.LocalActor());
    return player == 0 ? 1 : player;
}

int32_t NetMatchRoom::TurnNumber() const {
    return client_.Turn();
}

bool NetMatchRoom::IsMyTurn() const {
    if (!client_.InRoom()) return true;
    // Even turns belong to player 1 and odd ones to player 2: turn 0 gives 1, turn 1 gives 2, turn
    // 2 gives 1 again. Outside a room the answer is always yes.
    return TurnNumber() % 2 + 1 == LocalPlayer();
}

int32_t NetMatchRoom::ServerTimestamp() const {
    // Milliseconds since the first reading: the turn clock needs differences only.
    const int64_t now = client_.ServerTimeMs();
    // A base of 0 means that no reading has been taken yet. The first reading therefore returns 0,
    // and one taken 1500 ms later returns 1500.
    if (clockBase_ == 0) clockBase_ = now;
    // A server clock that steps back gives 0 instead of a negative time, and a very long run stops
    // at the largest int32_t instead of wrapping.
    return static_cast<int32_t>(
        std::clamp<int64_t>(now - clockBase_, 0, std::numeric_limits<int32_t>::max()));
}

void NetMatchRoom::BeginTurn() {
    client_.BeginTurn();
}

// Other player numbers and empty seats are ignored, so actor 0 is never passed to the client.
void NetMatchRoom::MarkFinished(int32_t player) {
    const std::array<int, 2> actors = Actors();
    if (player >= 1 && player <= 2 && actors[static_cast<size_t>(player - 1)] != 0)
        client_.MarkPlayerFinished(actors[static_cast<size_t>(player - 1)]);
}

void NetMatchRoom::SendMove(const Move& move, bool finished) {
    client_.SendMove(MoveMessage::Move(move[0], move[1], move[2], move[3]), finished);
}

void NetMatchRoom::SendEmote(int32_t emote) {
    // Travels as a move message with finished false, which the receiving side passes on as
    // OnPlayerMove and leaves out when it replays the cache.
    if (client_.InRoom()) client_.SendMove(MoveMessage::Emote(LocalPlayer(), emote), false);
}

// An inactive leave keeps the stored room, so that the match can still be rejoined.
void NetMatchRoom::LeaveRoom(bool inactive) {
    // Left for good, the match is over for us.
    if (!inactive) matchmaking_.ForgetRoom();
    client_.LeaveRoom(inactive);
}

// Master here means player 1, the lower actor, whoever holds the room's master role now. An empty
// seat gives an empty name.
std::string NetMatchRoom::MasterName() const {
    const RoomPlayerInfo* p = Player(1);
    return p ? p->name : std::string();
}

std::string NetMatchRoom::SlaveName() const {
    const RoomPlayerInfo* p = Player(2);
    return p ? p->name : std::string();
}

std::optional<PlayerProperties> NetMatchRoom::MasterProperties() const {
    const RoomPlayerInfo* p = Player(1);
    // No value means that the seat is empty; an empty map means a player without usable
    // properties.
    if (!p) return std::nullopt;
    return Properties(p->props);
}

std::optional<PlayerProperties> NetMatchRoom::SlaveProperties() const {
    const RoomPlayerInfo* p = Player(2);
    if (!p) return std::nullopt;
    return Properties(p->props);
}

bool NetMatchRoom::SwapStarterInFiller() const {
    return matchmaking_.swapStarterInFiller;
}

void NetMatchRoom::ClearSwapStarterInFiller() {
    matchmaking_.swapStarterInFiller = false;
}

bool NetMatchRoom::ReadyForSearch() const {
    return client_.IsReady() && !client_.InRoom() && !matchmaking_.creatingRoom;
}

void NetMatchRoom::ConnectToRoom(int32_t gridSize) {
    matchmaking_.ConnectToRoom(gridSize);
}

int32_t NetMatchRoom::WantedGridSize() const {
    return matchmaking_.wantedGridSize;
}

bool NetMatchRoom::CountdownShowing() const {
    return matchmaking_.CountdownShowing();
}

void NetMatchRoom::OnlineGameEnded() {
    matchmaking_.inOnlineGame = false;
}

void NetMatchRoom::DeclareResult(int32_t winner, const std::string& fillerOpponentId) {
    // A filler match is the player's own: its game id is the player's id.
    const std::string game = client_.InRoom() ? roomName_ : client_.UserId();
    log_.Log("Declaring winner " + std::to_string(winner) + " of " + game);
    // Done whether or not a backend is set, so a finished match is not kept for rejoining.
    if (client_.InRoom()) matchmaking_.ForgetRoom();
    if (backend_) backend_->DeclareResult(game, winner, fillerOpponentId);
}

void NetMatchRoom::ReportDesync(const Move& move) {
    log_.LogError("Desync in room " + roomName_ + " at the move " + std::to_string(move[0]) + "," +
                  std::to_string(move[1]) + " to " + std::to_string(move[2]) + "," + std::to_string(move[3]) +
                  ": asking the server for its board");
    matchmaking_.ForgetRoom();
    if (!backend_) return;
    // The answer comes through a callback that uses this object, which therefore has to outlive
    // the request. The listener is looked up when the answer arrives, not when it is asked for.
    backend_->RequestRuleCheck(roomName_, [this](int32_t winner) {
        if (MatchRoomEvents* events = Events()) events->OnServerResult(winner);
    });
}

void NetMatchRoom::GetOwnRecords() {
    if (backend_) backend_->GetOwnRecords();
}

PlayerData NetMatchRoom::FillerOpponent() {
    return pool_.RandomOther();
}

}  // namespace turfswap
