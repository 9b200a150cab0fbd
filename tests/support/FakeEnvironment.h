// A process environment from a table, for tests of code that reads
// environment variables through an injected reader (the data folder, the
// game's data paths).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace turfswap::test {

// Reads the table's value of a variable; nothing when the table has none.
inline std::function<std::optional<std::string>(const char* name)> FakeEnvironment(
    std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace turfswap::test
