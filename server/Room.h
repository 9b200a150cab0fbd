#pragma once

#include "server/RoomBoard.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace turfswap::server {

// One message relayed through a room's turn manager, as its event cache
// keeps it.
struct RoomMove {
    int actor;
    int turn;
    std::vector<std::uint8_t> data;
    bool finished;
};

// A player of a room. `client` is 0 while the player is inactive (dropped or
// left as inactive) and waits to come back within the room's time-to-live.
struct RoomPlayer {
    int actor;
    std::string userId;
    std::string name;
    nlohmann::json props;
    std::uint64_t client;
    std::int64_t inactiveSinceMs;
};

// A room of the room service: its players in join order (the actor number
// is the player order; the lowest active actor is the master client), its
// properties, and its turn manager: the turn number, who has finished each
// turn and the event cache of relayed moves. The room service owns rooms
// and does all the messaging; a room only keeps and checks its state.
class Room {
public:
    // Result of relaying a move message.
    enum class MoveResult { Relayed, RelayedAndCompleted, AlreadyFinished, CacheFull };

    std::string name;
    std::string region;
    int maxPlayers = 2;
    std::int64_t playerTtlMs = 0;
    std::int64_t emptyTtlMs = 0;
    nlohmann::json props = nlohmann::json::object();
    std::vector<std::string> lobbyKeys;
    bool open = true;
    bool visible = true;
    std::int64_t emptySinceMs = -1;  // when the last active player went; -1 while someone is active
    bool gameRecorded = false;
    std::string heldFor;      // the user whose join is waiting for the match's record; holds the last place
    std::uint64_t order = 0;  // creation order, for fair random joins
    std::vector<std::string> indexKeys;  // where the room service's join index holds it

    // The match's own board, in a two-player room that asked for a board size, made when the
    // room fills; the actors of player 1 and player 2 at that moment; when the current turn
    // began on the service's clock; the winner once the board (or a forfeit) has decided,
    // and the moves refused so far.
    std::unique_ptr<RoomBoard> board;
    std::array<int, 2> seats{};
    std::int64_t turnStartMs = 0;
    int decided = 0;
    int refused = 0;
    // The player number (1 or 2) of an actor in the match, 0 for none.
    int SeatOf(int actor) const;
    // The player whose turn it is by the turn number: even turns are player 1's.
    int PlayerOfTurn() const { return turn_ % 2 + 1; }
    // Sets up the match's board of that size for the first two players, who take the seats,
    // and gives the board's turn to the player of the turn.
    void OpenBoard(int gridSize, const TileFormats* layouts);
    // A turn that began without a move of the player on the board's turn passes on the board.
    void PassBoardToTurn();

    // Players, active and inactive, in actor order.
    const std::vector<RoomPlayer>& Players() const { return players_; }
    // The player with that actor number or user id, or nullptr.
    RoomPlayer* ByActor(int actor);
    RoomPlayer* ByUser(const std::string& userId);
    // Adds a new player and returns it.
    RoomPlayer& Add(const std::string& userId, const std::string& name, const nlohmann::json& props,
                    std::uint64_t client);
    // Removes a player for good.
    void Remove(int actor);
    // Number of active players.
    int ActiveCount() const;
    // The master client's actor number (0 when nobody is active).
    int Master() const { return master_; }
    // Picks the master again after a player went or came; true if it changed.
    bool ElectMaster();
    // True when a random join with these expectations may enter the room.
    bool Matches(const nlohmann::json& expected, int wantedMaxPlayers) const;
    // True when a new player may join.
    bool HasRoom() const {
        return static_cast<int>(players_.size() + (heldFor.empty() ? 0 : 1)) < maxPlayers;
    }

    // Turn manager.
    int Turn() const { return turn_; }
    // Starts the next turn and returns its number.
    int BeginTurn();
    // Marks a player finished for the current turn; true when that completes it.
    bool MarkFinished(int actor);
    // Every player has finished the current turn.
    bool TurnDone() const { return TurnComplete(); }
    // What relaying a message from `actor` would meet instead, or nothing when it can go.
    std::optional<MoveResult> RelayRefusal(int actor, bool finished, std::size_t cacheLimit) const;
    // Relays a message from `actor`; the turn completes when all are finished.
    MoveResult Relay(int actor, std::vector<std::uint8_t> data, bool finished, std::size_t cacheLimit);
    // Forgets who finished which turn.
    void ClearHistory() { finished_.clear(); }
    // The event cache, oldest first.
    const std::vector<RoomMove>& Cache() const { return cache_; }
    // The cache as text: one "b,b,b" entry per message, ";"-separated.
    std::string CacheText() const;

private:
    bool TurnComplete() const;

    std::vector<RoomPlayer> players_;
    int nextActor_ = 1;
    int master_ = 0;
    int turn_ = 0;
    std::map<int, std::vector<int>> finished_;  // turn -> actors finished in it
    std::vector<RoomMove> cache_;
};

}  // namespace turfswap::server
