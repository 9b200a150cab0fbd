// Stand-ins for everything the computer opponent reaches outside the rules:
// a recording log, a seeded random source, a store in memory, a scripted
// match controller, a recording view and a table of level records.
#pragma once

#include "opponent/BotLevels.h"
#include "opponent/BotMatch.h"
#include "opponent/BotView.h"
#include "rules/Services.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace turfswap::test {

class RecordingLog : public DebugLog {
public:
    void Log(std::string_view text) override { lines.emplace_back(text); }
    void LogError(std::string_view text) override { errors.emplace_back(text); }
    bool Has(std::string_view line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

// Uniform draws from a seeded engine; floats include both ends.
class SeededRandom : public PlatformRandom {
public:
    explicit SeededRandom(uint32_t seed = 1) : engine_(seed) {}
    void InitState(int32_t seed) override { engine_.seed(static_cast<uint32_t>(seed)); }
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        ++draws;
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int32_t>(minInclusive, maxExclusive - 1)(engine_);
    }
    float RangeFloat(float minInclusive, float maxInclusive) override {
        ++draws;
        if (maxInclusive <= minInclusive) return minInclusive;
        return std::uniform_real_distribution<float>(minInclusive,
                                                     std::nextafter(maxInclusive, 1e30f))(engine_);
    }
    int64_t draws = 0;

private:
    std::mt19937 engine_;
};

// Answers a fixed list of floats, then repeats the last one.
class ScriptedRandom : public PlatformRandom {
public:
    explicit ScriptedRandom(std::vector<float> values) : values_(std::move(values)) {}
    void InitState(int32_t) override {}
    int32_t Range(int32_t minInclusive, int32_t) override { return minInclusive; }
    float RangeFloat(float, float) override {
        float v = values_[std::min(next_, values_.size() - 1)];
        ++next_;
        return v;
    }

private:
    std::vector<float> values_;
    size_t next_ = 0;
};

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
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;
};

// An offline computer match by default; the test flips the facts it needs.
class FakeMatch : public BotMatch {
public:
    int32_t WinIntCond() const override { return winIntCond; }
    int32_t FreeMovesOnBot() const override { return freeMovesOnBot; }
    bool GameStarted() const override { return gameStarted; }
    bool GameOver() const override { return gameOver; }
    bool InBotGame() const override { return inBotGame; }
    bool InFillerGame() const override { return inFillerGame; }
    int32_t OwnPlayerType() const override { return ownPlayerType; }
    bool MakeMove(const std::array<int32_t, 4>& move) override {
        moves.push_back(move);
        return true;
    }
    void PassTurn() override { ++passes; }

    int32_t winIntCond = 1000;
    int32_t freeMovesOnBot = 0;
    bool gameStarted = true;
    bool gameOver = false;
    bool inBotGame = true;
    bool inFillerGame = false;
    int32_t ownPlayerType = 1;
    std::vector<std::array<int32_t, 4>> moves;
    int32_t passes = 0;
};

class FakeView : public BotView {
public:
    struct Finger {
        std::array<int32_t, 4> move;
        bool helper;
    };
    bool QueueExists() const override { return queueExists; }
    bool PointerHeld() const override { return pointerHeld; }
    void SpawnSoloFinger(const std::array<int32_t, 4>& move, bool helper) override {
        fingers.push_back({move, helper});
    }
    void PlaySwipeSound() override { ++swipeSounds; }

    bool queueExists = false;
    bool pointerHeld = false;
    std::vector<Finger> fingers;
    int32_t swipeSounds = 0;
};

class TableLevels : public BotLevels {
public:
    std::optional<BotLevelRecord> LevelRecord(int32_t index) const override {
        auto it = records.find(index);
        if (it == records.end()) return std::nullopt;
        return it->second;
    }
    std::map<int32_t, BotLevelRecord> records;
};

}  // namespace turfswap::test
