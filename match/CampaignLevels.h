// What the match reads from the campaign's level records: the rule sets'
// level data (LevelRecords), the board of a level, the computer's head start,
// the level's name, opponent and wins to complete, and the rule texts. The
// campaign data implements it; tests use a fake.
#pragma once

#include "rules/BoardOutlets.h"
#include "rules/CustomRules.h"

#include <cstdint>
#include <optional>
#include <string>

namespace turfswap {

class CampaignLevels : public LevelRecords {
public:
    // The number of levels; indices run from 0.
    virtual int32_t LevelCount() const = 0;
    // The level's board (gridX, gridY, tileAdvantage, ruleSet); nothing when there is no such level.
    virtual std::optional<LevelBoard> Board(int32_t adventureIndex) const = 0;
    // The computer's free moves at the start of the level (botAdvantage).
    virtual int32_t BotAdvantage(int32_t adventureIndex) = 0;
    // The level's name, its opponent type (botType) and the wins that complete it (matches).
    virtual std::string Name(int32_t adventureIndex) const = 0;
    virtual int32_t BotType(int32_t adventureIndex) const = 0;
    virtual int32_t Matches(int32_t adventureIndex) const = 0;
    // The rule text of a rule set, lines separated by ";" (empty for none).
    virtual std::string RuleText(int32_t ruleSet) const = 0;
    // The display name of an opponent type (the characters' names, until the character catalogue exists).
    virtual std::string OpponentName(int32_t botType) const = 0;
};

}  // namespace turfswap
