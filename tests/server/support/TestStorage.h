#pragma once

#include "server/ServerSettings.h"
#include "server/Storage.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace turfswap::test {

// Settings for a test server: a fixed secret, an SQLite file in `dir`, or
// the PostgreSQL connection `postgres` when it is not empty; port 0.
server::ServerSettings TestSettings(const TempFolder& dir, const std::string& postgres = "");

}  // namespace turfswap::test
