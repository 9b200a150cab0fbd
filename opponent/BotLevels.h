// The adventure levels as the computer opponent sees them: the three values
// of a level's record that set its strength. The campaign implements it from
// its level data; tests use a table.
#pragma once

#include <cstdint>
#include <optional>

namespace turfswap {

// The strength fields of one level record.
struct BotLevelRecord {
    int32_t difficulty = 0;  // rating; below 1000 lets botType pick a preset
    int32_t botType = 0;     // opponent type
    bool dumbBot = false;    // weakens the computer
};

class BotLevels {
public:
    virtual ~BotLevels() = default;
    // The record of adventure level `index`, or nothing when there is no such level.
    virtual std::optional<BotLevelRecord> LevelRecord(int32_t index) const = 0;
};

}  // namespace turfswap
