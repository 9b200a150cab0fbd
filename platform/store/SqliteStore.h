// The player's persistent key-value store: every setting, balance, unlock and
// saved game the game remembers between runs. All values live in memory, so a
// get is a hash lookup; every set, delete and delete-all is written through to
// one SQLite file (write-ahead log) before it returns, so a crash or kill of
// the game never loses a value whose set had returned and never leaves a
// half-written file. A damaged file is moved aside and a fresh store is used;
// when the file cannot be used at all the store still works for the session
// and says so in the log. The game opens one store per file; values another
// program writes into the file while the game runs are not seen.
#pragma once

#include "platform/store/SqliteDatabase.h"
#include "rules/Services.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace turfswap {

// How the store treats its file.
struct StoreOptions {
    // Flush to the disk on every write as well, so values survive a power cut and not only a crash or
    // kill of the game. Costs a disk sync per set (a tenth of a millisecond to several, by disk).
    bool syncEveryWrite = false;
    // How long a write waits for another program that holds the file locked.
    std::chrono::milliseconds busyTimeout{1000};
    // Clock for the timestamp in the name of a damaged file moved aside.
    std::function<std::chrono::system_clock::time_point()> clock = [] {
        return std::chrono::system_clock::now();
    };
};

class SqliteStore final : public KeyValueStore {
public:
    // Opens the store file (creating it and its folder when missing). Never fails: a damaged file is moved
    // aside for a fresh one, and a file that cannot be used gives a store that only lasts this session.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file, DebugLog& log,
                                             StoreOptions options = {});
    ~SqliteStore() override;

    // Reads an integer; 0 when the key is missing or holds a text.
    int32_t GetInt(std::string_view key) override;
    // Stores an integer under the key, replacing whatever was there.
    void SetInt(std::string_view key, int32_t value) override;
    // Reads a text; empty when the key is missing or holds an integer.
    std::string GetString(std::string_view key) override;
    // Stores a text under the key, replacing whatever was there.
    void SetString(std::string_view key, std::string_view value) override;
    // True when the key holds a value of either kind.
    bool HasKey(std::string_view key) override;
    // Removes one key; nothing happens when it is missing.
    void DeleteKey(std::string_view key) override;
    // Removes every key.
    void DeleteAll() override;
    // The last set or delete did not reach the file (also when the store only lasts this session).
    bool LastWriteFailed() const override { return lastWriteFailed_; }

    // True while values reach the file; false when the store only lasts this session.
    bool IsPersistent() const { return db_.IsOpen(); }
    // Number of writes that did not reach the file since opening.
    int FailedWrites() const { return failedWrites_; }
    // Number of keys held.
    size_t Size() const { return values_.size(); }

private:
    using Value = std::variant<int32_t, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    SqliteStore(std::filesystem::path file, DebugLog& log, StoreOptions options);
    // Opens the file, prepares the statements and loads every value; false when it could not.
    bool Load();
    // Checks an existing file without writing to it; false when it cannot be read as a store.
    bool Probe();
    // Reads every row of the open file into memory (all or nothing); false when the rows cannot be read.
    bool LoadValues();
    // Closes the file, before a retry or when running for this session only; the values stay.
    void CloseFile();
    // Logs a write that did not reach the file and counts it.
    void ReportFailure(int code, std::string_view action);
    // Runs a write statement on the open file; false, logged and counted, when it did not reach the
    // file. A store that lasts only this session writes nothing and says false too.
    bool Write(SqliteStatement& statement, std::string_view action);
    void Put(std::string_view key, Value value);

    std::filesystem::path file_;
    DebugLog& log_;
    StoreOptions options_;
    SqliteDatabase db_;
    SqliteStatement upsert_;
    SqliteStatement remove_;
    SqliteStatement removeAll_;
    ValueMap values_;
    int failedWrites_ = 0;
    bool lastWriteFailed_ = false;
};

}  // namespace turfswap
