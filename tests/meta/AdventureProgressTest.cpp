// The campaign's stored progress by its rules, on a store in memory: the first
// unlocks, recording wins (clamped to the level's wins, the next level opened
// or this one made the last won, across a map's border too), map progress
// and buying a map; and the texts the panels write.
#include "match/Analytics.h"
#include "meta/AdventureProgress.h"
#include "meta/AdventureTexts.h"
#include "meta/CampaignData.h"
#include "platform/store/SessionStore.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace turfswap::test {
namespace {

// Checks AdventureProgress and AdventureTexts against a small campaign that TwoMaps builds as JSON
// and passes through CampaignData's own reader. A progress test makes a fresh Fixture, acts
// through progress, then reads the same store by its raw keys, so the key names are pinned along
// with the values. RecordingAnalytics takes the place of real analytics: it keeps the progression
// steps in call order and drops plain events.
class RecordingAnalytics final : public Analytics {
public:
    void Event(std::string_view, int32_t) override {}
    void Progression(int32_t step) override { steps.push_back(step); }
    std::vector<int32_t> steps;
};

// Two maps: two levels needing 1 and 2 wins, then one level needing 1, for 300 coins.
CampaignData TwoMaps() {
    // A braced list turns into a JSON object only when every entry is a pair that starts with a
    // string. So level becomes an object, while {level, level} further down becomes an array of
    // two levels.
    const nlohmann::json level = {{"name", "L"}, {"difficulty", 1000}, {"botType", 0}, {"ruleSet", -1},
                                  {"gridX", 6},  {"gridY", 6},         {"matches", 1}};
    nlohmann::json first = {{"name", "A"},        {"price", 0},      {"type1", 0},
                            {"amount1", 100},     {"type2", 5},      {"subType2", 4},
                            {"unlockReward", 50}, {"winReward", 40}, {"levels", {level, level}}};
    first["levels"][1]["matches"] = 2;
    nlohmann::json second = first;
    second["price"] = 300;
    second["winReward"] = 70;
    second["backgrounds"] = {"", "x.svg"};
    second["levels"] = {level};
    const nlohmann::json campaign = {{"ruleTexts", {"C", "W", "P;p", "S", "K", "F", "R"}},
                                     {"opponents", {"A"}},
                                     {"maps", {first, second}}};
    std::vector<std::string> problems;
    CampaignData data = CampaignData::Read(campaign.dump(), "c.json", problems);
    // EXPECT is used because ASSERT needs a function that returns void. The message after << is
    // evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    return data;
}

// Members are built in the order they are declared, so progress must stay last: its constructor
// takes the four before it.
struct Fixture {
    CampaignData campaign = TwoMaps();
    SessionStore store;
    Wallet wallet{store};
    RecordingAnalytics analytics;
    AdventureProgress progress{campaign, store, wallet, analytics};
};

TEST(AdventureProgress, OpensTheFirstLevelAndMapAndRecordsWinsByTheRules) {
    Fixture f;
    // Nothing has been called on progress yet: building the Fixture alone opens level 0 and map 0.
    EXPECT_EQ(f.store.GetInt("chalunlo0"), 1);
    EXPECT_EQ(f.store.GetInt("mapunlock0"), 2) << "open, without an unlock show";
    f.progress.RecordWin(0);
    EXPECT_EQ(f.store.GetInt("chalprogrs0"), 1);
    EXPECT_EQ(f.store.GetInt("chalunlo1"), 1);
    EXPECT_EQ(f.analytics.steps, std::vector<int32_t>{4});
    f.progress.RecordWin(0);  // again: wins stay at the level's one, and it becomes the last won
    EXPECT_EQ(f.store.GetInt("chalprogrs0"), 1);
    EXPECT_EQ(f.store.GetInt(Prefs::LastWonAdventure), 0);
    EXPECT_EQ(f.analytics.steps, std::vector<int32_t>{4}) << "the progression event goes with the first win";
    f.progress.RecordWin(1);  // the map's last level opens the next map's first
    EXPECT_EQ(f.store.GetInt("chalunlo2"), 1);
    // Level 0 counts one win, its limit, and level 1 counts one of its two. That makes 2 of the 3
    // wins map 0 needs, as the last two numbers show.
    EXPECT_EQ(f.progress.GetProgressOfMap(0), (std::array<int32_t, 4>{2, 2, 2, 3}));
    EXPECT_FALSE(f.progress.MapComplete(0));
    // One win on level 1 was enough to open level 2, but map 0 is complete only when level 1 has
    // both its wins.
    f.progress.RecordWin(1);
    EXPECT_TRUE(f.progress.MapComplete(0));
    EXPECT_EQ(f.progress.GetDistrictsOfMap(1), std::vector<int32_t>{2});
    EXPECT_EQ(f.progress.GetMapOfDistrict(-1), 0);
    EXPECT_EQ(f.progress.GetMapOfDistrict(2), 1);
}

TEST(AdventureProgress, AMapSellsForItsPriceAndNotACoinLess) {
    // At 299 coins nothing in the store changes; at 300 the price is taken in full and both unlock
    // keys become 1.
    for (const auto& [coins, sold] : {std::pair{299, false}, std::pair{300, true}}) {
        Fixture f;
        f.store.SetInt(Prefs::coins, coins);
        EXPECT_EQ(f.progress.UnlockMap(1), sold) << coins;
        EXPECT_EQ(f.store.GetInt(Prefs::coins), sold ? 0 : coins);
        EXPECT_EQ(f.store.GetInt("mapunlock1"), sold ? 1 : 0);
        EXPECT_EQ(f.store.GetInt("chalunlo2"), sold ? 1 : 0) << "the map's first level opens with it";
    }
}

TEST(AdventureProgress, TheMatchGetsTheFocusedMapsRewardAndBackgrounds) {
    Fixture f;
    EXPECT_EQ(f.progress.WinReward(), 40);
    f.store.SetInt(Prefs::LastMapFocus, 1);
    EXPECT_EQ(f.progress.WinReward(), 70);
    EXPECT_EQ(f.progress.Backgrounds(), (std::vector<std::string>{"", "x.svg"}));
    // Map 9 does not exist, so the focus falls back to the last map, number 1.
    f.store.SetInt(Prefs::LastMapFocus, 9);
    EXPECT_EQ(f.progress.FocusedMap(), 1) << "kept inside the campaign";
    EXPECT_FALSE(f.progress.BackToMap()) << "no map screen to go back to";
}

TEST(AdventureTexts, AmountsPercentagesAndRuleLines) {
    struct Percent {
        int32_t part, whole, up, nearest;
    };
    // 1/8 is 12.5%, which rounds up to 13 but to 12 as nearest, while 3/8 is 37.5% and gives 38
    // both ways: halves go to the even number. A whole of zero gives 0 instead of dividing.
    for (const Percent& p : {Percent{1, 3, 34, 33}, Percent{1, 8, 13, 12}, Percent{3, 8, 38, 38},
                             Percent{0, 5, 0, 0}, Percent{5, 5, 100, 100}, Percent{1, 0, 0, 0}}) {
        EXPECT_EQ(AdventureTexts::PercentUp(p.part, p.whole), p.up) << p.part << "/" << p.whole;
        EXPECT_EQ(AdventureTexts::PercentNearest(p.part, p.whole), p.nearest) << p.part << "/" << p.whole;
    }
    for (const auto& [value, text] : std::vector<std::pair<int64_t, std::string>>{
             {0, "0"}, {999, "999"}, {1500, "1,500"}, {1234567, "1,234,567"}, {-1500, "-1,500"}})
        EXPECT_EQ(AdventureTexts::Amount(value), text);
    EXPECT_EQ(AdventureTexts::RuleLines("a;b;c"), "a\nb\nc");
    const CampaignData campaign = TwoMaps();
    EXPECT_EQ(AdventureTexts::RuleList(campaign, {0, 1, 2}), "-C\n") << "one line per rule set, ';' kept";
}

}  // namespace
}  // namespace turfswap::test
