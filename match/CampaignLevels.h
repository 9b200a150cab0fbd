// What the match start reads from the campaign's level records: the rule
// sets' level data (LevelRecords) and the computer's head start. The
// campaign implements it; tests use a fake.
#pragma once

#include "rules/CustomRules.h"

#include <cstdint>

namespace turfswap {

class CampaignLevels : public LevelRecords {
public:
    // The computer's free moves at the start of the level (botAdvantage).
    virtual int32_t BotAdvantage(int32_t adventureIndex) = 0;
};

}  // namespace turfswap
