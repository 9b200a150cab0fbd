// The texts the campaign's screens write: amounts with thousands separators
// (1500 shows as 1,500), the two ways a map's share of wins is rounded (the
// city panel takes it upward, the chapter panel to the nearest whole number
// with halves to the even neighbour), a level's liberty status, rule texts
// with ";" as line breaks and the list of a locked map's rule sets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class CampaignData;

namespace AdventureTexts {

// Whole coins with a comma every three digits.
std::string Amount(int64_t value);
// 100 x part / whole, taken upward; 0 for an empty whole.
int32_t PercentUp(int32_t part, int32_t whole);
// 100 x part / whole to the nearest whole number, halves to the even neighbour; 0 for an empty whole.
int32_t PercentNearest(int32_t part, int32_t whole);
// A rule text with every ";" turned into a line break.
std::string RuleLines(std::string_view text);
// "-" + the rule text + a line break for each rule set of the levels, in order of first appearance
// (the classic rules for a level without one); ";" stays as it is.
std::string RuleList(const CampaignData& campaign, const std::vector<int32_t>& levels);

}  // namespace AdventureTexts
}  // namespace turfswap
