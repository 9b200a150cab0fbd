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
};

}  // namespace turfswap::server
