#pragma once

#include "ServerSettings.h"
#include "Storage.h"

#include <filesystem>
#include <memory>
#include <string>

namespace turfswap::test {

// A temp folder removed with the object.
struct TempDir {
    TempDir();
    ~TempDir();
    std::filesystem::path path;
};

// Settings for a test server: a fixed secret, an SQLite file in `dir`, or
// the PostgreSQL connection `postgres` when it is not empty; port 0.
server::ServerSettings TestSettings(const TempDir& dir, const std::string& postgres = "");

}  // namespace turfswap::test
