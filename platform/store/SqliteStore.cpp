#include "platform/store/SqliteStore.h"

#include "platform/store/StoreFileRescue.h"

#include <limits>
#include <system_error>
#include <utility>

namespace turfswap {
namespace {

// One row per key. The value column has no declared type, so SQLite keeps integers as integers and
// texts as texts, and the store can tell the two kinds apart when it loads them.
constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr std::string_view kCountEntryTables =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'entries'";
constexpr std::string_view kSelectAll = "SELECT key, value FROM entries";
constexpr std::string_view kUpsert =
    "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr std::string_view kRemove = "DELETE FROM entries WHERE key = ?1";
constexpr std::string_view kRemoveAll = "DELETE FROM entries";

// Failures that say the file itself is damaged or is not a store. Anything else (another program
// holding the file, no permission, a full or failing disk) is no reason to move the player's file away.
bool IsDamage(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT || code == SQLITE_ERROR ||
           code == SQLITE_MISMATCH;
}

std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path file, DebugLog& log, StoreOptions options)
    : file_(std::move(file)), log_(log), options_(std::move(options)) {}

SqliteStore::~SqliteStore() = default;

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file, DebugLog& log,
                                               StoreOptions options) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(file, log, std::move(options)));
    const std::string name = Quote(file.string());
    const std::string sessionOnly = "; settings will last only this session";

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        log.LogError("Store folder " + Quote(file.parent_path().string()) + " could not be created (" +
                     ec.message() + ")" + sessionOnly);
        return store;
    }
    if (store->Load()) {
        log.Log("Store " + name + " opened with " + std::to_string(store->Size()) + " keys");
        return store;
    }

    const int code = store->db_.LastCode();
    const std::string reason = store->db_.LastError();
    store->CloseFile();
    if (!IsDamage(code) || !std::filesystem::exists(file, ec)) {
        // Whatever could be read stays readable for the session.
        log.LogError("Store " + name + " could not be opened (" + reason + "); " +
                     std::to_string(store->Size()) + " keys read" + sessionOnly);
        return store;
    }
    store->values_.clear();
    std::string renameError;
    auto aside = StoreFileRescue::MoveAside(file, store->options_.clock(), renameError);
    if (!aside) {
        log.LogError("Store " + name + " could not be read (" + reason + ") nor moved aside (" + renameError +
                     ")" + sessionOnly);
        return store;
    }
    log.LogError("Store " + name + " could not be read (" + reason + "); moved it aside to " +
                 Quote(aside->string()) + " and started a fresh store");
    if (!store->Load()) {
        log.LogError("Fresh store " + name + " could not be created (" + store->db_.LastError() + ")" +
                     sessionOnly);
        store->CloseFile();
    }
    return store;
}

bool SqliteStore::Probe() {
    // Read-only, because SQLite closing a writable connection on a damaged file may write into it or
    // drop its log; a file found damaged is then moved aside exactly as it was found.
    if (!db_.Open(file_, options_.busyTimeout, SqliteDatabase::Mode::kReadOnly)) return false;
    const std::string check = db_.QueryText("PRAGMA quick_check");
    if (check != "ok") {
        return db_.LastCode() != SQLITE_OK ? false : db_.Fail(SQLITE_CORRUPT, "integrity check: " + check);
    }
    const std::string tables = db_.QueryText(kCountEntryTables);
    if (tables.empty()) return false;
    if (tables != "0" && !LoadValues()) return false;
    db_.Close();
    return true;
}

bool SqliteStore::Load() {
    // Values come from the read-only look; a file that is not there yet holds none.
    values_.clear();
    std::error_code ec;
    if (std::filesystem::exists(file_, ec) && !Probe()) return false;
    if (!db_.Open(file_, options_.busyTimeout, SqliteDatabase::Mode::kReadWrite)) return false;
    if (!db_.Exec(kCreateTable)) return false;
    const std::string mode = db_.QueryText("PRAGMA journal_mode=WAL");
    if (mode.empty()) return false;
    if (mode != "wal") {
        // Some file systems cannot share the log's index; the rollback journal SQLite keeps instead is
        // just as safe against a killed game, only slower.
        log_.Log("Store " + Quote(file_.string()) + " keeps journal mode " + mode);
    }
    if (!db_.Exec(options_.syncEveryWrite ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL"))
        return false;
    upsert_ = db_.Prepare(kUpsert);
    remove_ = db_.Prepare(kRemove);
    removeAll_ = db_.Prepare(kRemoveAll);
    return upsert_.IsValid() && remove_.IsValid() && removeAll_.IsValid();
}

bool SqliteStore::LoadValues() {
    SqliteStatement select = db_.Prepare(kSelectAll);
    if (!select.IsValid()) return false;
    ValueMap loaded;
    int code;
    while ((code = select.Step()) == SQLITE_ROW) {
        const std::string key(select.ColumnText(0));
        const int type = select.ColumnType(1);
        const int64_t number = select.ColumnInt(1);
        if (type == SQLITE_TEXT) {
            loaded.insert_or_assign(key, Value{std::string(select.ColumnText(1))});
        } else if (type == SQLITE_INTEGER && number >= std::numeric_limits<int32_t>::min() &&
                   number <= std::numeric_limits<int32_t>::max()) {
            loaded.insert_or_assign(key, Value{static_cast<int32_t>(number)});
        } else {
            // Only a hand-edited file holds such a value; it stays in the file until the key is set again.
            log_.LogError("Store key " + Quote(key) + " holds no integer or text the game can use; ignored");
        }
    }
    if (code != SQLITE_DONE) return db_.Fail(code);
    values_ = std::move(loaded);
    return true;
}

void SqliteStore::CloseFile() {
    upsert_ = {};
    remove_ = {};
    removeAll_ = {};
    db_.Close();
}

void SqliteStore::ReportFailure(int code, std::string_view action) {
    db_.Fail(code);
    ++failedWrites_;
    log_.LogError("Store could not " + std::string(action) + " (" + db_.LastError() +
                  "); the change lasts only this session");
}

bool SqliteStore::Write(SqliteStatement& statement, std::string_view action) {
    lastWriteFailed_ = true;
    if (!db_.IsOpen()) return false;
    const int code = statement.Run();
    if (code != SQLITE_DONE) {
        ReportFailure(code, action);
        return false;
    }
    lastWriteFailed_ = false;
    return true;
}

void SqliteStore::Put(std::string_view key, Value value) {
    if (db_.IsOpen()) {
        upsert_.BindText(1, key);
        if (const auto* number = std::get_if<int32_t>(&value)) {
            upsert_.BindInt(2, *number);
        } else {
            upsert_.BindText(2, std::get<std::string>(value));
        }
    }
    Write(upsert_, "save " + Quote(key));
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

int32_t SqliteStore::GetInt(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* number = std::get_if<int32_t>(&it->second);
    return number != nullptr ? *number : 0;
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
    Put(key, Value{value});
}

std::string SqliteStore::GetString(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* text = std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : std::string{};
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    Put(key, Value{std::string(value)});
}

bool SqliteStore::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

void SqliteStore::DeleteKey(std::string_view key) {
    if (db_.IsOpen()) remove_.BindText(1, key);
    Write(remove_, "delete " + Quote(key));
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void SqliteStore::DeleteAll() {
    Write(removeAll_, "delete every key");
    values_.clear();
}

}  // namespace turfswap
