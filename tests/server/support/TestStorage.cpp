/*
 * Builds a test server's settings by overriding the defaults one key at a time, with the database
 * file placed in the test's own folder.
 */
#include "tests/server/support/TestStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/paths/GamePaths.h"

namespace turfswap::test {

server::ServerSettings TestSettings(const TempFolder& dir, const std::string& postgres) {
    auto s = server::ServerSettings::Defaults();
    auto set = [&](const char* k, const std::string& v) {
        // Set returns an error text on refusal; throwing it stops a test from running on a
        // default.
        if (auto err = s.Set(k, v)) throw std::runtime_error(*err);
    };
    set("token-secret", "test-secret-test-secret-test-secret-0123");
    set("port", "0");
    set("db", (dir.path() / "backend.db").string());
    set("postgres", postgres);
    set("log-level", "warn");
    // The rooms' boards draw from the game's own start layouts.
    set("layouts", (GamePaths::Resolve("", "").assets / "layouts" / "start_layouts.txt").string());
    return s;
}

}  // namespace turfswap::test
