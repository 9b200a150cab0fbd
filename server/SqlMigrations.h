#pragma once

#include <string>
#include <vector>

namespace turfswap::server {

// The schema steps of the backend's storage, oldest first. Step i brings the
// schema to version i + 1; a storage runs the steps past its recorded
// version. One list serves both databases: the few words in which their SQL
// differs are filled in per dialect.
struct SqlMigrations {
    enum class Dialect { Sqlite, Postgres };
    static std::vector<std::string> Steps(Dialect dialect);

    // The query of the accounts that meet `condition` (SQL after WHERE),
    // with the columns in the order of Account's members: row, player id,
    // display name ("" when unset), avatar, Elo, wins, losses. Both storages
    // read accounts through it.
    static std::string SelectAccounts(const std::string& condition) {
        return "SELECT id, player_id, COALESCE(display_name, ''), avatar_url, elo, wins, losses"
               " FROM accounts WHERE " +
               condition;
    }
};

}  // namespace turfswap::server
