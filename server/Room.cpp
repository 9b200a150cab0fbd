/*
 * Keeps and checks the state of one room without sending anything. Players stand in players_ by
 * rising actor number, and the election of the master and the check for a complete turn walk that
 * list. A relayed message is checked by RelayRefusal, stored in the cache and, if it finishes the
 * turn, marked in finished_ under the current turn. After BeginTurn, PassBoardToTurn brings a
 * board, if there is one, back in line with the turn number.
 */
#include "server/Room.h"

#include <algorithm>

namespace turfswap::server {

// The pointer leads into players_, so it holds only until the next Add or Remove.
RoomPlayer* Room::ByActor(int actor) {
    for (auto& p : players_)
        if (p.actor == actor) return &p;
    return nullptr;
}

RoomPlayer* Room::ByUser(const std::string& userId) {
    for (auto& p : players_)
        if (p.userId == userId) return &p;
    return nullptr;
}

RoomPlayer& Room::Add(const std::string& userId, const std::string& playerName,
                      const nlohmann::json& playerProps, std::uint64_t client) {
    // Numbers are not given out twice, even after Remove, and appending keeps the list in the
    // rising order ElectMaster relies on.
    players_.push_back({nextActor_++, userId, playerName, playerProps, client, -1});
    return players_.back();
}

void Room::Remove(int actor) {
    std::erase_if(players_, [actor](const RoomPlayer& p) { return p.actor == actor; });
}

int Room::ActiveCount() const {
    return static_cast<int>(
        std::count_if(players_.begin(), players_.end(), [](auto& p) { return p.client != 0; }));
}

bool Room::ElectMaster() {
    // The lowest active actor, also when a lower one comes back.
    int before = master_;
    master_ = 0;
    for (const auto& p : players_)
        if (p.client != 0) {
            master_ = p.actor;
            break;
        }
    // False when nobody is active, although master_ has then become 0: true always comes with a
    // real master.
    return master_ != before && master_ != 0;
}

bool Room::Matches(const nlohmann::json& expected, int wantedMaxPlayers) const {
    if (!open || !visible || !HasRoom() || emptySinceMs >= 0) return false;
    if (wantedMaxPlayers > 0 && wantedMaxPlayers != maxPlayers) return false;
    for (const auto& [key, value] : expected.items()) {
        // A key outside lobbyKeys fails the match even if the room's properties hold the wanted
        // value.
        if (std::find(lobbyKeys.begin(), lobbyKeys.end(), key) == lobbyKeys.end()) return false;
        auto it = props.find(key);
        if (it == props.end() || *it != value) return false;
    }
    return true;
}

int Room::BeginTurn() {
    ++turn_;
    return turn_;
}

// Inactive players count too, so one who dropped holds the turn open until marked or removed. A
// turn nobody has finished is not complete.
bool Room::TurnComplete() const {
    auto it = finished_.find(turn_);
    if (it == finished_.end()) return false;
    for (const auto& p : players_)
        if (std::find(it->second.begin(), it->second.end(), p.actor) == it->second.end()) return false;
    return true;
}

bool Room::MarkFinished(int actor) {
    auto& done = finished_[turn_];
    // A repeated mark returns false even in a complete turn, so completion is not reported again.
    if (std::find(done.begin(), done.end(), actor) != done.end()) return false;
    done.push_back(actor);
    return TurnComplete();
}

int Room::SeatOf(int actor) const {
    for (std::size_t i = 0; i < seats.size(); ++i)
        if (seats[i] != 0 && seats[i] == actor) return static_cast<int>(i) + 1;
    return 0;
}

void Room::OpenBoard(int gridSize, const TileFormats* layouts) {
    board = std::make_unique<RoomBoard>(RoomBoard::ForRoom(name, gridSize), layouts);
    // Needs at least two players, which the caller checks. Seats hold actor numbers, so they stay
    // as they are when a player is removed.
    seats = {players_[0].actor, players_[1].actor};
    PassBoardToTurn();
}

void Room::PassBoardToTurn() {
    // In turn 3 player 2 is due (3 % 2 + 1). After a played move the board already agrees; after a
    // turn without one it must pass.
    if (board && decided == 0 && board->Turn() != PlayerOfTurn()) board->PassTurn();
}

// Changes nothing, so it can be asked before a move is played on the board.
std::optional<Room::MoveResult> Room::RelayRefusal(int actor, bool finished, std::size_t cacheLimit) const {
    if (finished) {
        auto it = finished_.find(turn_);
        if (it != finished_.end() &&
            std::find(it->second.begin(), it->second.end(), actor) != it->second.end())
            return MoveResult::AlreadyFinished;
    }
    if (cache_.size() >= cacheLimit) return MoveResult::CacheFull;
    return std::nullopt;
}

Room::MoveResult Room::Relay(int actor, std::vector<std::uint8_t> data, bool finished,
                             std::size_t cacheLimit) {
    if (auto refusal = RelayRefusal(actor, finished, cacheLimit)) return *refusal;
    cache_.push_back({actor, turn_, std::move(data), finished});
    if (finished && MarkFinished(actor)) return MoveResult::RelayedAndCompleted;
    return MoveResult::Relayed;
}

std::string Room::CacheText() const {
    std::string out;
    for (const auto& m : cache_) {
        if (!out.empty()) out += ';';
        // Messages {1, 2} and {3} give "1,2;3".
        for (std::size_t i = 0; i < m.data.size(); ++i) out += (i ? "," : "") + std::to_string(m.data[i]);
    }
    return out;
}

}  // namespace turfswap::server
