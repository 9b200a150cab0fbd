// The player's key-value store kept in memory, for tests of code that reads
// and writes stored settings without a database file. `failWrites` makes
// every write one that lasts only the session, as a store whose file cannot
// be written reports it.
#pragma once

#include "rules/Services.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace turfswap::test {

class MemoryStore : public KeyValueStore {
public:
    int32_t GetInt(std::string_view key) override {
        auto it = ints.find(std::string(key));
        return it == ints.end() ? 0 : it->second;
    }
    void SetInt(std::string_view key, int32_t value) override { ints[std::string(key)] = value; }
    std::string GetString(std::string_view key) override {
        auto it = strings.find(std::string(key));
        return it == strings.end() ? std::string() : it->second;
    }
    void SetString(std::string_view key, std::string_view value) override {
        strings[std::string(key)] = value;
    }
    bool HasKey(std::string_view key) override {
        return ints.count(std::string(key)) > 0 || strings.count(std::string(key)) > 0;
    }
    void DeleteKey(std::string_view key) override {
        ints.erase(std::string(key));
        strings.erase(std::string(key));
    }
    void DeleteAll() override {
        ints.clear();
        strings.clear();
    }
    bool LastWriteFailed() const override { return failWrites; }

    bool failWrites = false;
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;
};

}  // namespace turfswap::test
