/*
 * Stores accounts, title data, games and events in PostgreSQL over the single connection held by
 * Impl. The constructor connects, migrates the schema and prepares the statements, in that order;
 * methods such as GetGame then run a named statement through Impl::Exec and read the columns by
 * position. InTransaction leaves its transaction in Impl::tx, where Exec finds it, so the same
 * methods work alone or as part of a larger unit. Nothing here locks, so calls from several
 * threads must not overlap.
 */
#include "server/PostgresStorage.h"

#include "server/SqlMigrations.h"

#include <pqxx/pqxx>

#include <stdexcept>

namespace turfswap::server {

namespace {
// Rows per INSERT, which bounds the length of one statement: 2500 accounts go out as 1000, 1000
// and 500.
constexpr std::size_t kInsertBatch = 1000;
constexpr std::int64_t kMigrationLock = 0x7475726673776170;  // "turfswap", the key of the schema's lock

// Reads by position, so these indexes and the column order of SqlMigrations::SelectAccounts must
// change together.
Account ReadAccount(const pqxx::row& r) {
    Account a;
    a.row = r[0].as<std::int64_t>();
    a.playerId = r[1].as<std::string>();
    a.displayName = r[2].as<std::string>();
    a.avatarUrl = r[3].as<std::string>();
    a.elo = r[4].as<int>();
    a.wins = r[5].as<int>();
    a.losses = r[6].as<int>();
    return a;
}
}  // namespace

struct PostgresStorage::Impl {
    pqxx::connection conn;
    // Set only while InTransaction runs. Declared after conn so that it is destroyed first, as a
    // pqxx transaction must not outlive its connection.
    std::unique_ptr<pqxx::work> tx;

    explicit Impl(const std::string& connection) : conn(connection) {}

    // Runs one prepared statement, inside the open transaction if there is one.
    template <class... Args>
    pqxx::result Exec(const char* name, Args&&... args) {
        // A pqxx connection allows one transaction object at a time, so opening another while tx
        // is set would throw. Without tx, the nontransaction below lets the statement take effect
        // on its own.
        if (tx) return tx->exec_prepared(name, std::forward<Args>(args)...);
        pqxx::nontransaction n(conn);
        return n.exec_prepared(name, std::forward<Args>(args)...);
    }

    void Migrate() {
        // One transaction covers the lock, the steps and the version number. If a step throws, w
        // is destroyed uncommitted and the database keeps its former schema and version; either
        // way the lock goes with the transaction.
        pqxx::work w(conn);
        // Nodes that start together on one database bring its schema up to date one at a time.
        w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLock) + ")");
        w.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto r = w.exec("SELECT version FROM schema_version");
        int version = 0;
        if (r.empty())
            w.exec("INSERT INTO schema_version (version) VALUES (0)");
        else
            version = r[0][0].as<int>();
        auto steps = SqlMigrations::Steps(SqlMigrations::Dialect::Postgres);
        // The version is the number of steps already applied and thus the index of the next one:
        // at version 2 with 5 steps, steps 2, 3 and 4 run and the version ends at 5. Steps may
        // therefore only be appended, never reordered or removed.
        for (auto i = static_cast<std::size_t>(version); i < steps.size(); ++i) {
            w.exec(steps[i]);
            w.exec("UPDATE schema_version SET version = " + std::to_string(i + 1));
        }
        w.commit();
    }

    void Prepare() {
        conn.prepare("by_device", SqlMigrations::SelectAccounts("device_hash = $1"));
        conn.prepare("by_player", SqlMigrations::SelectAccounts("player_id = $1"));
        // One array parameter carries any number of ids, so a single prepared statement serves
        // every list length.
        conn.prepare("by_rows", SqlMigrations::SelectAccounts("id = ANY($1::bigint[])"));
        conn.prepare("insert_account",
                     "INSERT INTO accounts (player_id, device_hash, elo, created_at) VALUES ($1, $2, $3, $4)"
                     " RETURNING id");
        conn.prepare("name_owner", "SELECT player_id FROM accounts WHERE name_key = $1");
        conn.prepare("set_name", "UPDATE accounts SET display_name = $1, name_key = $2 WHERE player_id = $3");
        conn.prepare("set_avatar", "UPDATE accounts SET avatar_url = $1 WHERE player_id = $2");
        conn.prepare("update_record", "UPDATE accounts SET elo = $1, wins = $2, losses = $3 WHERE id = $4");
        conn.prepare("title_data", "SELECT key, value FROM title_data");
        conn.prepare("set_title",
                     "INSERT INTO title_data (key, value) VALUES ($1, $2)"
                     " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        // Recording a game id that exists leaves the first row as it was, including its winner and
        // moves.
        conn.prepare(
            "record_game",
            "INSERT INTO games (id_game, player1, player2, grid_size, created_at) VALUES ($1, $2, $3, $4, $5)"
            " ON CONFLICT (id_game) DO NOTHING");
        conn.prepare("get_game",
                     "SELECT id_game, player1, player2, grid_size, created_at, winner, declared_by, moves"
                     " FROM games WHERE id_game = $1");
        // The condition on winner lets only the first claim through: a later one matches no row
        // and changes nothing.
        conn.prepare("claim_game",
                     "UPDATE games SET winner = $1, declared_by = $2 WHERE id_game = $3 AND winner = 0");
        conn.prepare("store_moves", "UPDATE games SET moves = $1 WHERE id_game = $2");
        // Player, install and sequence number identify an event, so one sent again is skipped
        // rather than stored twice.
        conn.prepare(
            "store_event",
            "INSERT INTO events (player_id, install_id, seq, name, value, status, received_at)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (player_id, install_id, seq) DO NOTHING");
        conn.prepare("player_events",
                     "SELECT seq, name, value, status FROM events WHERE player_id = $1 ORDER BY id");
    }
};

PostgresStorage::PostgresStorage(const std::string& connection) {
    try {
        impl_ = std::make_unique<Impl>(connection);
    } catch (const std::exception&) {
        // libpq's message may quote the connection string; keep it out.
        throw std::runtime_error("cannot connect to PostgreSQL with the configured connection string");
    }
    // The tables must exist before Prepare, because the server checks each statement against them.
    impl_->Migrate();
    impl_->Prepare();
}

PostgresStorage::~PostgresStorage() = default;

int PostgresStorage::SchemaVersion() {
    pqxx::nontransaction n(impl_->conn);
    return n.exec("SELECT version FROM schema_version")[0][0].as<int>();
}

// Runs the work in one transaction that commits when it returns and rolls back when it throws. A
// nested call joins the open transaction, so only the outermost one commits.
void PostgresStorage::InTransaction(const std::function<void()>& work) {
    if (impl_->tx) return work();
    impl_->tx = std::make_unique<pqxx::work>(impl_->conn);
    try {
        work();
        impl_->tx->commit();
    } catch (...) {
        // Destroying the uncommitted transaction rolls it back, and clearing the pointer keeps
        // later Exec calls from using it.
        impl_->tx.reset();
        throw;
    }
    impl_->tx.reset();
}

// Looks the device up first and inserts only when it is unknown and create is set. A new account
// is returned without being read back, so only its row, playerId and elo are filled in here.
std::optional<Account> PostgresStorage::LoginDevice(const std::string& deviceHash, bool create, int startElo,
                                                    std::int64_t now, bool& created) {
    created = false;
    auto r = impl_->Exec("by_device", deviceHash);
    if (!r.empty()) return ReadAccount(r[0]);
    if (!create) return std::nullopt;
    Account a;
    a.playerId = NewPlayerId();
    a.elo = startElo;
    a.row = impl_->Exec("insert_account", a.playerId, deviceHash, startElo, now)[0][0].as<std::int64_t>();
    created = true;
    return a;
}

std::optional<Account> PostgresStorage::GetAccount(const std::string& playerId) {
    auto r = impl_->Exec("by_player", playerId);
    if (r.empty()) return std::nullopt;
    return ReadAccount(r[0]);
}

// The result is in whatever order the database gives, not that of rows. Unknown ids are left out
// and a repeated id yields one account, so callers must match by Account::row.
std::vector<Account> PostgresStorage::GetAccounts(const std::vector<std::int64_t>& rows) {
    std::vector<Account> out;
    if (rows.empty()) return out;
    std::string array = "{";
    // Builds an array literal, so rows 3 and 7 become "{3,7}".
    for (std::size_t i = 0; i < rows.size(); ++i) array += (i ? "," : "") + std::to_string(rows[i]);
    array += "}";
    for (const auto& row : impl_->Exec("by_rows", array)) out.push_back(ReadAccount(row));
    return out;
}

NameResult PostgresStorage::SetDisplayName(const std::string& playerId, const std::string& name,
                                           const std::string& nameKey) {
    auto owner = impl_->Exec("name_owner", nameKey);
    // A player may set a name with their own current key again, for example to change only its
    // case.
    if (!owner.empty() && owner[0][0].as<std::string>() != playerId) return NameResult::Taken;
    try {
        return impl_->Exec("set_name", name, nameKey, playerId).affected_rows() == 1 ? NameResult::Ok
                                                                                     : NameResult::NoAccount;
    } catch (const pqxx::unique_violation&) {
        return NameResult::Taken;
    }
}

bool PostgresStorage::SetAvatarUrl(const std::string& playerId, const std::string& url) {
    return impl_->Exec("set_avatar", url, playerId).affected_rows() == 1;
}

void PostgresStorage::UpdateRecord(const Account& a) {
    impl_->Exec("update_record", a.elo, a.wins, a.losses, a.row);
}

void PostgresStorage::InsertAccounts(std::vector<Account>& accounts) {
    InTransaction([&] {
        // All batches share one transaction, so a failure in the third also undoes the first two.
        for (std::size_t begin = 0; begin < accounts.size(); begin += kInsertBatch) {
            std::size_t end = std::min(accounts.size(), begin + kInsertBatch);
            std::string sql =
                "INSERT INTO accounts (player_id, display_name, name_key, avatar_url, elo, wins, losses, "
                "created_at)"
                " VALUES ";
            for (std::size_t i = begin; i < end; ++i) {
                const Account& a = accounts[i];
                // Text built into the statement has to go through quote, or an apostrophe in a
                // name would end the literal. NULLIF stores an empty display name and its key as
                // NULL.
                sql += (i > begin ? ",(" : "(") + impl_->tx->quote(a.playerId) + ", NULLIF(" +
                       impl_->tx->quote(a.displayName) + ", ''), NULLIF(lower(" +
                       impl_->tx->quote(a.displayName) + "), ''), " + impl_->tx->quote(a.avatarUrl) + ", " +
                       std::to_string(a.elo) + ", " + std::to_string(a.wins) + ", " +
                       std::to_string(a.losses) + ", 0)";
            }
            auto r = impl_->tx->exec(sql + " RETURNING id");
            // Ids are matched to accounts by place in the batch: with begin at 1000, r[5] belongs
            // to accounts[1005].
            for (std::size_t i = 0; i < r.size(); ++i) accounts[begin + i].row = r[i][0].as<std::int64_t>();
        }
    });
}

// Opens its own nontransaction, so it must be called outside InTransaction. That object stays open
// during the loop, so visit must not call back into this storage.
void PostgresStorage::ForEachRating(const std::function<void(std::int64_t, int)>& visit) {
    pqxx::nontransaction n(impl_->conn);
    for (const auto& row : n.exec("SELECT id, elo FROM accounts"))
        visit(row[0].as<std::int64_t>(), row[1].as<int>());
}

std::map<std::string, std::string> PostgresStorage::TitleData() {
    std::map<std::string, std::string> out;
    for (const auto& row : impl_->Exec("title_data"))
        out[row[0].as<std::string>()] = row[1].as<std::string>();
    return out;
}

void PostgresStorage::SetTitleValue(const std::string& key, const std::string& value) {
    impl_->Exec("set_title", key, value);
}

void PostgresStorage::RecordGame(const GameRecord& g) {
    impl_->Exec("record_game", g.idGame, g.player1, g.player2, g.gridSize, g.createdAt);
}

std::optional<GameRecord> PostgresStorage::GetGame(const std::string& idGame) {
    auto r = impl_->Exec("get_game", idGame);
    if (r.empty()) return std::nullopt;
    const auto& row = r[0];
    return GameRecord{row[0].as<std::string>(), row[1].as<std::string>(),  row[2].as<std::string>(),
                      row[3].as<int>(),         row[4].as<std::int64_t>(), row[5].as<int>(),
                      row[6].as<std::string>(), row[7].as<std::string>()};
}

// True for the one call that changed the game from winner 0. An unknown game and one already
// claimed both give false. The winner passed must not be 0, or the game would remain open to
// claims.
bool PostgresStorage::ClaimGame(const std::string& idGame, int winner, const std::string& declaredBy) {
    return impl_->Exec("claim_game", winner, declaredBy, idGame).affected_rows() == 1;
}

void PostgresStorage::StoreMoves(const std::string& idGame, const std::string& moves) {
    impl_->Exec("store_moves", moves, idGame);
}

// Returns how many events were new: of 5 sent with 2 already stored, the result is 3. If one
// insert throws, none of the call's events remain.
int PostgresStorage::StoreEvents(const std::string& playerId, const std::string& install,
                                 const std::vector<EventRecord>& events, std::int64_t now) {
    int stored = 0;
    InTransaction([&] {
        for (const auto& e : events)
            stored += static_cast<int>(
                impl_->Exec("store_event", playerId, install, e.seq, e.name, e.value, e.status, now)
                    .affected_rows());
    });
    return stored;
}

std::vector<EventRecord> PostgresStorage::PlayerEvents(const std::string& playerId) {
    std::vector<EventRecord> out;
    for (const auto& row : impl_->Exec("player_events", playerId))
        out.push_back({row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<int>(),
                       row[3].as<std::string>()});
    return out;
}

}  // namespace turfswap::server
