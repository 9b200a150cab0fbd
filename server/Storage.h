#pragma once

#include "server/TokenSigner.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace turfswap::server {

// One player's account as the backend keeps it.
struct Account {
    std::int64_t row = -1;    // storage row; also the leaderboard's tie order
    std::string playerId;     // the backend player id the game knows
    std::string displayName;  // "" until the player sets one
    std::string avatarUrl;    // the avatar address ("" when unset)
    int elo = 0;
    int wins = 0;
    int losses = 0;
};

// A match between two humans, recorded when its room fills.
struct GameRecord {
    std::string idGame;   // the room name
    std::string player1;  // the master client's player id (moves first)
    std::string player2;
    int gridSize = 0;
    std::int64_t createdAt = 0;
    int winner = 0;          // 0 until declared, then 1 or 2
    std::string declaredBy;  // player id of the first valid declaration
    std::string moves;       // the relayed move messages, ";"-separated
};

// One progression event of an install, as the game numbered it.
struct EventRecord {
    std::int64_t seq = 0;
    std::string name;
    int value = 0;
    std::string status;  // BackendWire::EventStatus
    bool operator==(const EventRecord&) const = default;
};

// Outcome of a display-name change.
enum class NameResult { Ok, Taken, NoAccount };

// Where the backend keeps accounts, title data and games: SQLite or
// PostgreSQL behind the same calls. Each implementation brings its schema
// up to date at start. Calls come from the backend's storage thread only.
class Storage {
public:
    virtual ~Storage() = default;

    // "sqlite" or "postgres".
    virtual std::string Kind() const = 0;
    // The schema version after the migrations ran.
    virtual int SchemaVersion() = 0;

    // True when many small writes should share one commit.
    virtual bool GroupsCommits() const { return false; }
    // Runs `work` in one transaction: all of its storage calls or none.
    virtual void InTransaction(const std::function<void()>& work) = 0;

    // The account of a device (by the hash of its id); made when absent and
    // `create` is set, with `startElo`. `created` tells whether it was made.
    virtual std::optional<Account> LoginDevice(const std::string& deviceHash, bool create, int startElo,
                                               std::int64_t now, bool& created) = 0;
    // The account of a player id.
    virtual std::optional<Account> GetAccount(const std::string& playerId) = 0;
    // The accounts of the given rows (any order; missing rows are left out).
    virtual std::vector<Account> GetAccounts(const std::vector<std::int64_t>& rows) = 0;
    // Sets the display name; `nameKey` is its case-folded form, unique.
    virtual NameResult SetDisplayName(const std::string& playerId, const std::string& name,
                                      const std::string& nameKey) = 0;
    // Sets the avatar address; false when there is no such player.
    virtual bool SetAvatarUrl(const std::string& playerId, const std::string& url) = 0;
    // Writes Elo, wins and losses of an account.
    virtual void UpdateRecord(const Account& account) = 0;
    // Adds accounts in bulk (used to seed measurements); rows are assigned.
    virtual void InsertAccounts(std::vector<Account>& accounts) = 0;
    // Calls `visit` with the row and Elo of every account.
    virtual void ForEachRating(const std::function<void(std::int64_t row, int elo)>& visit) = 0;

    // All title data.
    virtual std::map<std::string, std::string> TitleData() = 0;
    // Sets one title-data value.
    virtual void SetTitleValue(const std::string& key, const std::string& value) = 0;

    // Records a game unless one of that name exists.
    virtual void RecordGame(const GameRecord& game) = 0;
    // The game of that name.
    virtual std::optional<GameRecord> GetGame(const std::string& idGame) = 0;
    // Sets the winner of an undeclared game; false if it was declared already.
    virtual bool ClaimGame(const std::string& idGame, int winner, const std::string& declaredBy) = 0;
    // Stores the move log of a game.
    virtual void StoreMoves(const std::string& idGame, const std::string& moves) = 0;

    // Stores the events of a player's install that it does not hold yet, in the order given;
    // returns how many were new.
    virtual int StoreEvents(const std::string& playerId, const std::string& install,
                            const std::vector<EventRecord>& events, std::int64_t now) = 0;
    // Every event of a player, in the order they were stored.
    virtual std::vector<EventRecord> PlayerEvents(const std::string& playerId) = 0;

protected:
    // The player id of a new account: eight random bytes in hex.
    static std::string NewPlayerId() { return TokenSigner::RandomHex(kPlayerIdBytes); }

private:
    static constexpr std::size_t kPlayerIdBytes = 8;
};

}  // namespace turfswap::server
