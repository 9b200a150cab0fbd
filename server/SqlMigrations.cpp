/*
 * Holds the SQL that creates the backend's tables and fills in each database's own words on
 * request. kSteps keeps one template per schema version, and Steps copies them in order and swaps
 * the placeholders through Replace. A step's position is its version number, so new steps belong
 * at the end; editing or moving an old one would not reach a storage that has already run it.
 */
#include "server/SqlMigrations.h"

namespace turfswap::server {

namespace {
// "@ID" is the auto-numbered key column, "@BIG" a 64-bit integer.
const char* const kSteps[] = {
    "CREATE TABLE accounts ("
    " id @ID,"
    " player_id TEXT NOT NULL UNIQUE,"
    " device_hash TEXT UNIQUE,"
    " display_name TEXT,"
    " name_key TEXT UNIQUE,"
    " avatar_url TEXT NOT NULL DEFAULT '',"
    " elo INTEGER NOT NULL,"
    " wins INTEGER NOT NULL DEFAULT 0,"
    " losses INTEGER NOT NULL DEFAULT 0,"
    " created_at @BIG NOT NULL);"
    "CREATE TABLE title_data (key TEXT PRIMARY KEY, value TEXT NOT NULL);",

    "CREATE TABLE games ("
    " id_game TEXT PRIMARY KEY,"
    " player1 TEXT NOT NULL,"
    " player2 TEXT NOT NULL,"
    " grid_size INTEGER NOT NULL,"
    " created_at @BIG NOT NULL,"
    " winner INTEGER NOT NULL DEFAULT 0,"
    " declared_by TEXT NOT NULL DEFAULT '',"
    " moves TEXT NOT NULL DEFAULT '');",

    // The game's progression events; one row per (player, install, seq) however often it came.
    "CREATE TABLE events ("
    " id @ID,"
    " player_id TEXT NOT NULL,"
    " install_id TEXT NOT NULL,"
    " seq @BIG NOT NULL,"
    " name TEXT NOT NULL,"
    " value INTEGER NOT NULL,"
    " status TEXT NOT NULL,"
    " received_at @BIG NOT NULL,"
    " UNIQUE (player_id, install_id, seq));",
};

void Replace(std::string& s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contained the placeholder
    // itself could not loop forever.
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}
}  // namespace

std::vector<std::string> SqlMigrations::Steps(Dialect dialect) {
    bool pg = dialect == Dialect::Postgres;
    std::vector<std::string> out;
    for (const char* step : kSteps) {
        std::string s = step;
        // For Sqlite, "id @ID" becomes "id INTEGER PRIMARY KEY AUTOINCREMENT", which also keeps
        // the id of a deleted row from being given out again.
        Replace(s, "@ID", pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT");
        Replace(s, "@BIG", pg ? "BIGINT" : "INTEGER");
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace turfswap::server
