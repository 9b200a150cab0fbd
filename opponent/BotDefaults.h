// Do-nothing stand-ins for the computer's outward interfaces, for tools that
// run the computer without a screen or a player profile (the search and
// selfplay commands): a view that is always idle and shows nothing, a
// campaign without levels, and a store that holds nothing (so the player's
// stored rating reads 0).
#pragma once

#include "opponent/BotLevels.h"
#include "opponent/BotView.h"
#include "rules/Services.h"

#include <optional>
#include <string>

namespace turfswap {

// A board view with nothing to play back and no finger on the screen.
class IdleBotView final : public BotView {
public:
    bool QueueExists() const override { return false; }
    bool PointerHeld() const override { return false; }
    void SpawnSoloFinger(const std::array<int32_t, 4>&, bool) override {}
    void PlaySwipeSound() override {}
};

// A campaign with no level records.
class NoBotLevels final : public BotLevels {
public:
    std::optional<BotLevelRecord> LevelRecord(int32_t) const override { return std::nullopt; }
};

// A store that keeps nothing: every integer reads 0, every text reads empty.
class EmptyStore final : public KeyValueStore {
public:
    int32_t GetInt(std::string_view) override { return 0; }
    void SetInt(std::string_view, int32_t) override {}
    std::string GetString(std::string_view) override { return {}; }
    void SetString(std::string_view, std::string_view) override {}
    bool HasKey(std::string_view) override { return false; }
    void DeleteKey(std::string_view) override {}
    void DeleteAll() override {}
};

}  // namespace turfswap
