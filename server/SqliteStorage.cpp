/*
 * Keeps accounts, title data, games and events in one SQLite file through SQLiteCpp. The
 * constructor first brings the schema up to date on a short-lived connection, then builds Impl,
 * whose connection serves the later calls and whose prepared statements serve the frequent account
 * queries. Calls share that connection, those statements and the transaction depth without a lock,
 * so they must stay on one thread. A write made outside InTransaction commits by itself.
 */
#include "server/SqliteStorage.h"

#include "server/SqlMigrations.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <map>

namespace turfswap::server {

namespace {
constexpr int kBusyTimeoutMs = 5000;
constexpr int kCacheKiB = 65536;             // page cache of the backend's connection
constexpr long long kMmapBytes = 1LL << 30;  // file region read through the page cache

// Reads by position, so the indexes must follow the column order of SqlMigrations::SelectAccounts.
// An unset display_name arrives here as "" because that query wraps it in COALESCE.
Account ReadAccount(SQLite::Statement& q) {
    Account a;
    a.row = q.getColumn(0).getInt64();
    a.playerId = q.getColumn(1).getString();
    a.displayName = q.getColumn(2).getString();
    a.avatarUrl = q.getColumn(3).getString();
    a.elo = q.getColumn(4).getInt();
    a.wins = q.getColumn(5).getInt();
    a.losses = q.getColumn(6).getInt();
    return a;
}
}  // namespace

// The order of the members matters: db comes first, so it is open before the statements are
// prepared on it and closes only after they are destroyed.
struct SqliteStorage::Impl {
    SQLite::Database db;
    SQLite::Statement byDevice, byPlayer, insertAccount, updateRecord;
    std::map<std::size_t, std::unique_ptr<SQLite::Statement>> byRows;  // by number of rows asked for
    // How many InTransaction calls are running inside one another; 0 means no transaction of this
    // class is open.
    int depth = 0;

    explicit Impl(const std::string& path)
        : db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs),
          byDevice(db, SqlMigrations::SelectAccounts("device_hash = ?")),
          byPlayer(db, SqlMigrations::SelectAccounts("player_id = ?")),
          insertAccount(db,
                        "INSERT INTO accounts (player_id, device_hash, elo, created_at) VALUES (?, ?, ?, ?)"),
          updateRecord(db, "UPDATE accounts SET elo = ?, wins = ?, losses = ? WHERE id = ?") {
        // Per connection, like the journal's durability: a commit reaches the
        // write-ahead log before it returns and survives the process being
        // killed; only a power loss may take the last commits.
        db.exec("PRAGMA synchronous=NORMAL");
        // A negative cache_size counts KiB instead of pages, so -65536 gives 64 MiB whatever the
        // page size of the file.
        db.exec("PRAGMA cache_size = -" + std::to_string(kCacheKiB));
        db.exec("PRAGMA mmap_size = " + std::to_string(kMmapBytes));
    }

    // Runs a statement whose parameters are already bound and returns its first row, or nothing.
    // The last reset ends the read and leaves the statement ready for the next bind, which SQLite
    // refuses while a statement is partway through its rows. Bound values survive a reset.
    std::optional<Account> One(SQLite::Statement& q) {
        q.reset();
        std::optional<Account> out;
        if (q.executeStep()) out = ReadAccount(q);
        q.reset();
        return out;
    }
};

namespace {
void Migrate(SQLite::Database& db) {
    // WAL mode is stored in the file, so the connection that Impl opens later finds it already
    // set.
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=NORMAL");
    db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int version = 0;
    {
        // The block destroys this query before the steps run, so no read is left open while the
        // schema changes. A new file has no row yet; it gets version 0, which the UPDATE below
        // relies on.
        SQLite::Statement q(db, "SELECT version FROM schema_version");
        if (q.executeStep())
            version = q.getColumn(0).getInt();
        else
            db.exec("INSERT INTO schema_version (version) VALUES (0)");
    }
    auto steps = SqlMigrations::Steps(SqlMigrations::Dialect::Sqlite);
    // With version 1 recorded and three steps known, this runs steps[1] and steps[2] and records
    // 2, then 3. A file at or past the last step is left as it is.
    for (auto i = static_cast<std::size_t>(version); i < steps.size(); ++i) {
        // The step and its version number commit together. If either fails, the transaction's
        // destructor rolls both back, and the next start tries the same step again from a clean
        // state.
        SQLite::Transaction t(db);
        db.exec(steps[i]);
        db.exec("UPDATE schema_version SET version = " + std::to_string(i + 1));
        t.commit();
    }
}

// Uses a connection of its own, which closes on return, before Impl opens the lasting one.
void OpenMigrated(const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
    Migrate(db);
}
}  // namespace

SqliteStorage::SqliteStorage(const std::string& path) {
    OpenMigrated(path);  // the schema must exist before statements are prepared
    impl_ = std::make_unique<Impl>(path);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
SqliteStorage::~SqliteStorage() = default;

std::string SqliteStorage::Pragma(const std::string& name) {
    // Asks the connection that serves the calls, since settings such as synchronous and cache_size
    // belong to a connection and may differ on another.
    return impl_->db.execAndGet("PRAGMA " + name).getString();
}

int SqliteStorage::SchemaVersion() {
    return impl_->db.execAndGet("SELECT version FROM schema_version").getInt();
}

void SqliteStorage::InTransaction(const std::function<void()>& work) {
    // The outermost level is a transaction, inner levels are savepoints, so
    // that a nested unit of work is undone alone.
    auto& db = impl_->db;
    // Named after the depth at entry: a call nested directly in the outermost one uses "s1", the
    // next "s2". The outermost level builds "s0" but does not use it.
    std::string savepoint = "s" + std::to_string(impl_->depth);
    // IMMEDIATE takes the write lock at once, waiting up to kBusyTimeoutMs. A plain BEGIN would
    // take it at the first write, where work that had already read could fail as busy halfway
    // through.
    db.exec(impl_->depth == 0 ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT " + savepoint);
    ++impl_->depth;
    try {
        work();
    } catch (...) {
        --impl_->depth;
        // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack, so RELEASE
        // must follow to remove it. The rethrow then lets the outer level roll back too, unless
        // its work catches the exception.
        db.exec(impl_->depth == 0 ? std::string("ROLLBACK")
                                  : "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint);
        throw;
    }
    --impl_->depth;
    db.exec(impl_->depth == 0 ? std::string("COMMIT") : "RELEASE " + savepoint);
}

std::optional<Account> SqliteStorage::LoginDevice(const std::string& deviceHash, bool create, int startElo,
                                                  std::int64_t now, bool& created) {
    // Set before any return, so the caller never reads an old value when the account is found or
    // may not be made.
    created = false;
    impl_->byDevice.bind(1, deviceHash);
    if (auto found = impl_->One(impl_->byDevice)) return found;
    if (!create) return std::nullopt;
    // Only row, playerId and elo are filled in; the other members keep defaults that equal what
    // the new database row holds: no name, no avatar, 0 wins and 0 losses.
    Account a;
    a.playerId = NewPlayerId();
    a.elo = startElo;
    auto& ins = impl_->insertAccount;
    ins.reset();
    ins.bind(1, a.playerId);
    ins.bind(2, deviceHash);
    ins.bind(3, startElo);
    ins.bind(4, static_cast<std::int64_t>(now));
    ins.exec();
    ins.reset();
    a.row = impl_->db.getLastInsertRowid();
    created = true;
    return a;
}

std::optional<Account> SqliteStorage::GetAccount(const std::string& playerId) {
    impl_->byPlayer.bind(1, playerId);
    return impl_->One(impl_->byPlayer);
}

std::vector<Account> SqliteStorage::GetAccounts(const std::vector<std::int64_t>& rows) {
    std::vector<Account> out;
    if (rows.empty()) return out;
    // One statement is kept per list length, for as long as the storage lives. For three rows the
    // SQL ends in "id IN (?,?,?)". If preparing it throws, the entry stays null and the next call
    // of that length tries again.
    auto& q = impl_->byRows[rows.size()];
    if (!q) {
        std::string sql = SqlMigrations::SelectAccounts("id IN (");
        for (std::size_t i = 0; i < rows.size(); ++i) sql += i ? ",?" : "?";
        q = std::make_unique<SQLite::Statement>(impl_->db, sql + ")");
    }
    q->reset();
    // SQLite numbers parameters from 1, hence i + 1. An id given twice still yields its account
    // once.
    for (std::size_t i = 0; i < rows.size(); ++i) q->bind(static_cast<int>(i + 1), rows[i]);
    while (q->executeStep()) out.push_back(ReadAccount(*q));
    q->reset();
    return out;
}

NameResult SqliteStorage::SetDisplayName(const std::string& playerId, const std::string& name,
                                         const std::string& nameKey) {
    SQLite::Statement taken(impl_->db, "SELECT player_id FROM accounts WHERE name_key = ?");
    taken.bind(1, nameKey);
    // A key held by the same player does not count as taken, so a player can change just the case
    // of their name.
    if (taken.executeStep() && taken.getColumn(0).getString() != playerId) return NameResult::Taken;
    SQLite::Statement q(impl_->db, "UPDATE accounts SET display_name = ?, name_key = ? WHERE player_id = ?");
    q.bind(1, name);
    q.bind(2, nameKey);
    q.bind(3, playerId);
    try {
        return q.exec() == 1 ? NameResult::Ok : NameResult::NoAccount;
    } catch (const SQLite::Exception& e) {
        // The UNIQUE column name_key has the last word: a clash that the query above did not see
        // is still reported as Taken, while other errors go on to the caller.
        if (e.getErrorCode() == SQLITE_CONSTRAINT) return NameResult::Taken;
        throw;
    }
}

bool SqliteStorage::SetAvatarUrl(const std::string& playerId, const std::string& url) {
    SQLite::Statement q(impl_->db, "UPDATE accounts SET avatar_url = ? WHERE player_id = ?");
    q.bind(1, url);
    q.bind(2, playerId);
    return q.exec() == 1;
}

// Finds the account by its database row, not its player id, and leaves name and avatar alone. A
// row that does not exist changes nothing and raises no error.
void SqliteStorage::UpdateRecord(const Account& a) {
    auto& q = impl_->updateRecord;
    q.reset();
    q.bind(1, a.elo);
    q.bind(2, a.wins);
    q.bind(3, a.losses);
    q.bind(4, static_cast<std::int64_t>(a.row));
    q.exec();
    q.reset();
}

void SqliteStorage::InsertAccounts(std::vector<Account>& accounts) {
    InTransaction([&] {
        // An empty display name becomes NULL in both name columns; UNIQUE accepts many NULLs, so
        // unnamed accounts do not clash. device_hash is left NULL as well, so LoginDevice cannot
        // find these accounts by device. The name key is derived with SQLite's lower().
        SQLite::Statement q(
            impl_->db,
            "INSERT INTO accounts (player_id, display_name, name_key, avatar_url, elo, wins, losses,"
            " created_at) VALUES (?, NULLIF(?, ''), NULLIF(lower(?), ''), ?, ?, ?, ?, 0)");
        for (auto& a : accounts) {
            q.reset();
            q.bind(1, a.playerId);
            q.bind(2, a.displayName);
            q.bind(3, a.displayName);
            q.bind(4, a.avatarUrl);
            q.bind(5, a.elo);
            q.bind(6, a.wins);
            q.bind(7, a.losses);
            q.exec();
            a.row = impl_->db.getLastInsertRowid();
        }
    });
}

// Calls visit while the SELECT is still open, handing over each row as it is read instead of
// collecting a list first.
void SqliteStorage::ForEachRating(const std::function<void(std::int64_t, int)>& visit) {
    SQLite::Statement q(impl_->db, "SELECT id, elo FROM accounts");
    while (q.executeStep()) visit(q.getColumn(0).getInt64(), q.getColumn(1).getInt());
}

std::map<std::string, std::string> SqliteStorage::TitleData() {
    std::map<std::string, std::string> out;
    SQLite::Statement q(impl_->db, "SELECT key, value FROM title_data");
    while (q.executeStep()) out[q.getColumn(0).getString()] = q.getColumn(1).getString();
    return out;
}

void SqliteStorage::SetTitleValue(const std::string& key, const std::string& value) {
    // Inserts a new key or overwrites an existing one in a single statement; excluded is the row
    // the INSERT tried to add.
    SQLite::Statement q(impl_->db,
                        "INSERT INTO title_data (key, value) VALUES (?, ?)"
                        " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    q.bind(1, key);
    q.bind(2, value);
    q.exec();
}

// Leaves out winner, declaredBy and moves of the record, so a new game starts undeclared with an
// empty log. Recording the same game again keeps the first row, with any winner already claimed.
void SqliteStorage::RecordGame(const GameRecord& g) {
    SQLite::Statement q(
        impl_->db,
        "INSERT INTO games (id_game, player1, player2, grid_size, created_at) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (id_game) DO NOTHING");
    q.bind(1, g.idGame);
    q.bind(2, g.player1);
    q.bind(3, g.player2);
    q.bind(4, g.gridSize);
    q.bind(5, static_cast<std::int64_t>(g.createdAt));
    q.exec();
}

std::optional<GameRecord> SqliteStorage::GetGame(const std::string& idGame) {
    SQLite::Statement q(impl_->db,
                        "SELECT id_game, player1, player2, grid_size, created_at, winner, declared_by, moves"
                        " FROM games WHERE id_game = ?");
    q.bind(1, idGame);
    if (!q.executeStep()) return std::nullopt;
    // The columns are selected in the order of GameRecord's members, because this initialises them
    // by position.
    return GameRecord{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                      q.getColumn(3).getInt(),    q.getColumn(4).getInt64(),  q.getColumn(5).getInt(),
                      q.getColumn(6).getString(), q.getColumn(7).getString()};
}

bool SqliteStorage::ClaimGame(const std::string& idGame, int winner, const std::string& declaredBy) {
    // Testing for winner 0 inside the UPDATE makes check and claim one step: after a claim for 1,
    // a later claim for 2 changes no row and returns false. An unknown game gives false too. The
    // winner passed must not be 0, or the game would stay open to claims.
    SQLite::Statement q(impl_->db,
                        "UPDATE games SET winner = ?, declared_by = ? WHERE id_game = ? AND winner = 0");
    q.bind(1, winner);
    q.bind(2, declaredBy);
    q.bind(3, idGame);
    return q.exec() == 1;
}

// Replaces the whole log rather than adding to it; an unknown game is ignored.
void SqliteStorage::StoreMoves(const std::string& idGame, const std::string& moves) {
    SQLite::Statement q(impl_->db, "UPDATE games SET moves = ? WHERE id_game = ?");
    q.bind(1, moves);
    q.bind(2, idGame);
    q.exec();
}

int SqliteStorage::StoreEvents(const std::string& playerId, const std::string& install,
                               const std::vector<EventRecord>& events, std::int64_t now) {
    int stored = 0;
    InTransaction([&] {
        SQLite::Statement q(
            impl_->db,
            "INSERT INTO events (player_id, install_id, seq, name, value, status, received_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (player_id, install_id, seq) DO NOTHING");
        for (const auto& e : events) {
            q.reset();
            q.bind(1, playerId);
            q.bind(2, install);
            q.bind(3, static_cast<std::int64_t>(e.seq));
            q.bind(4, e.name);
            q.bind(5, e.value);
            q.bind(6, e.status);
            q.bind(7, static_cast<std::int64_t>(now));
            // exec returns the number of rows changed: 1 for a new event, 0 for one already held.
            // With seq 4 stored, a batch of 4, 5, 5 adds 1 in all.
            stored += q.exec();
        }
    });
    return stored;
}

std::vector<EventRecord> SqliteStorage::PlayerEvents(const std::string& playerId) {
    SQLite::Statement q(impl_->db,
                        "SELECT seq, name, value, status FROM events WHERE player_id = ? ORDER BY id");
    q.bind(1, playerId);
    std::vector<EventRecord> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getInt(),
                       q.getColumn(3).getString()});
    return out;
}

}  // namespace turfswap::server
