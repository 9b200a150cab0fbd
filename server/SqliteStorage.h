#pragma once

#include "server/Storage.h"

#include <memory>

namespace turfswap::server {

// Storage in one SQLite file (write-ahead log, one connection owned by the
// backend's storage thread). The default for a single server.
class SqliteStorage : public Storage {
public:
    // Opens or creates the file and migrates its schema; throws on failure.
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;

    std::string Kind() const override { return "sqlite"; }
    bool GroupsCommits() const override { return true; }
    int SchemaVersion() override;
    // The value of a pragma on the backend's connection, as text ("synchronous": "1" is NORMAL).
    std::string Pragma(const std::string& name);
    void InTransaction(const std::function<void()>& work) override;
    std::optional<Account> LoginDevice(const std::string& deviceHash, bool create, int startElo,
                                       std::int64_t now, bool& created) override;
    std::optional<Account> GetAccount(const std::string& playerId) override;
    std::vector<Account> GetAccounts(const std::vector<std::int64_t>& rows) override;
    NameResult SetDisplayName(const std::string& playerId, const std::string& name,
                              const std::string& nameKey) override;
    bool SetAvatarUrl(const std::string& playerId, const std::string& url) override;
    void UpdateRecord(const Account& account) override;
    void InsertAccounts(std::vector<Account>& accounts) override;
    void ForEachRating(const std::function<void(std::int64_t, int)>& visit) override;
    std::map<std::string, std::string> TitleData() override;
    void SetTitleValue(const std::string& key, const std::string& value) override;
    void RecordGame(const GameRecord& game) override;
    std::optional<GameRecord> GetGame(const std::string& idGame) override;
    bool ClaimGame(const std::string& idGame, int winner, const std::string& declaredBy) override;
    void StoreMoves(const std::string& idGame, const std::string& moves) override;
    int StoreEvents(const std::string& playerId, const std::string& install,
                    const std::vector<EventRecord>& events, std::int64_t now) override;
    std::vector<EventRecord> PlayerEvents(const std::string& playerId) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace turfswap::server
