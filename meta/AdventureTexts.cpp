/*
 * Formats numbers and rule texts for the map screen's panels, building each result from the
 * arguments alone with no state kept between calls.
 */
#include "meta/AdventureTexts.h"

#include "meta/CampaignData.h"

#include <algorithm>
#include <cmath>

namespace turfswap::AdventureTexts {

std::string Amount(int64_t value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    // 1234567 becomes 1234,567 and then 1,234,567; stopping at 0 keeps 123 from gaining a leading
    // comma.
    for (int64_t at = static_cast<int64_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return negative ? "-" + digits : digits;
}

int32_t PercentUp(int32_t part, int32_t whole) {
    if (whole <= 0) return 0;
    const int64_t scaled = 100LL * part;
    // Adding whole - 1 rounds up: 1 of 3 gives (100 + 2) / 3 = 34.
    return static_cast<int32_t>((scaled + whole - 1) / whole);
}

int32_t PercentNearest(int32_t part, int32_t whole) {
    if (whole <= 0) return 0;
    return static_cast<int32_t>(std::nearbyint(100.0 * part / whole));
}

std::string RuleLines(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), CampaignData::kRuleLineSeparator, '\n');
    return out;
}

std::string RuleList(const CampaignData& campaign, const std::vector<int32_t>& levels) {
    std::vector<int32_t> seen;
    std::string out;
    for (int32_t level : levels) {
        const AdventureData* record = campaign.Level(level);
        if (!record) continue;
        // A negative rule set counts as 0 before the duplicate test, so levels with -1 and 0 share
        // one line.
        const int32_t ruleSet = std::max(0, record->ruleSet);
        if (std::find(seen.begin(), seen.end(), ruleSet) != seen.end()) continue;
        seen.push_back(ruleSet);
        out += "-" + campaign.RuleText(ruleSet) + "\n";
    }
    return out;
}

}  // namespace turfswap::AdventureTexts
