// A key-value store that lasts only while the game runs: what headless runs
// (tests, screenshots, replays) use, so they never touch the player's saved
// data. Values behave as in the store on disk; nothing is ever written out.
#pragma once

#include "rules/Services.h"

#include <map>
#include <string>
#include <variant>

namespace turfswap {

class SessionStore final : public KeyValueStore {
public:
    int32_t GetInt(std::string_view key) override {
        auto it = values_.find(key);
        return it != values_.end() && std::holds_alternative<int32_t>(it->second)
                   ? std::get<int32_t>(it->second)
                   : 0;
    }
    void SetInt(std::string_view key, int32_t value) override { values_[std::string(key)] = value; }
    std::string GetString(std::string_view key) override {
        auto it = values_.find(key);
        return it != values_.end() && std::holds_alternative<std::string>(it->second)
                   ? std::get<std::string>(it->second)
                   : std::string();
    }
    void SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    bool HasKey(std::string_view key) override { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key) override {
        if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    void DeleteAll() override { values_.clear(); }

private:
    std::map<std::string, std::variant<int32_t, std::string>, std::less<>> values_;
};

}  // namespace turfswap
