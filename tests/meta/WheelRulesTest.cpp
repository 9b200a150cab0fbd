// The reward wheel's arithmetic: the stored text read back or refused, the
// weighted draw of a category, the segment under the pointer at any angle
// (each equally likely over a turn), the menus' time text and the wheel's
// tuning file checked with its file and entry.
#include "meta/TimeText.h"
#include "meta/WheelData.h"
#include "meta/WheelRules.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

namespace turfswap::test {
namespace {

// Checks the wheel's arithmetic mostly through tables: a small struct holds one case, a
// parameterised test makes one call with it, and the suite after it lists the cases. Plain tests
// cover the round trip through stored text, a full turn counted segment by segment and a spin run
// down to its stop. The tuning tests alone touch the disk, in the folder TURFSWAP_TEST_ASSETS_DIR
// names.
TEST(WheelText, ReadsBackWhatItWrites) {
    const std::vector<WheelSegment> wheel{{0, 1, 90}, {0, 0, 25}, {0, 3, 512}, {0, 2, 100},
                                          {0, 0, 64}, {0, 1, 50}, {0, 0, 30},  {0, 2, 256}};
    const std::string text = WheelRules::Text(wheel);
    EXPECT_EQ(text.substr(0, 13), "0,1,90;0,0,25");
    std::string why;
    // The 4 is the number of categories, so the middle number may run from 0 to 3; {0, 3, 512}
    // sits on the upper edge.
    EXPECT_EQ(WheelRules::Parse(text, 4, why), wheel);
    EXPECT_EQ(why, "");
}

struct BadText {
    const char* text;
    const char* why;  // empty: no wheel, and nothing wrong with that
};

class WheelTextRefused : public ::testing::TestWithParam<BadText> {};

TEST_P(WheelTextRefused, AsNoWheelSayingWhy) {
    std::string why;
    EXPECT_FALSE(WheelRules::Parse(GetParam().text, 4, why)) << GetParam().text;
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
    // An empty reason is found at position 0 of any string, so the check above passes whatever why
    // holds; this one makes sure nothing was reported.
    if (std::string(GetParam().why).empty()) {
        EXPECT_EQ(why, "");
    }
}

// Relies on adjacent string literals being joined, so the argument must be a literal itself.
#define EIGHT(e) e e e e e e e e
// Entries count from 0 and each ends with a semicolon, the last one too. Eight entries lacking
// only that final semicolon are to be reported for their ending, not as 7 entries.
INSTANTIATE_TEST_SUITE_P(
    Texts, WheelTextRefused,
    ::testing::Values(
        BadText{"", ""}, BadText{"garbage", "no entry"}, BadText{"0,1,90;", "1 entries"},
        BadText{EIGHT("0,1,90;") "0,1,90;", "9 entries"},
        BadText{EIGHT("0,1,90;") "0,1", "does not end with"},
        BadText{"0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90", "does not end with"},
        BadText{"0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;", "7 entries"},
        BadText{"0,1,90;0,1;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;", "entry 1 is not"},
        BadText{"0,1,9x;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;", "entry 0 is not"},
        BadText{"0,1,90;0,1,90;0,4,90;0,1,90;0,1,90;0,1,90;0,1,90;0,1,90;", "entry 2 is no coin"},
        BadText{"0,1,90;0,1,90;0,1,90;1,1,90;0,1,90;0,1,90;0,1,90;0,1,90;", "entry 3 is no coin"},
        BadText{"0,1,90;0,1,90;0,1,90;0,1,90;0,-1,90;0,1,90;0,1,90;0,1,90;", "entry 4 is no coin"},
        BadText{"0,1,90;0,1,90;0,1,90;0,1,90;0,1,-5;0,1,90;0,1,90;0,1,90;", "entry 4 is no coin"}));

struct Draw {
    std::vector<int32_t> weights;
    // On the scale of the summed weights, not 0 to 1: up to 100 for {50, 30, 15, 5}.
    float r;
    int32_t category;
};

class WeightedDraw : public ::testing::TestWithParam<Draw> {};

// A category starts where the weights before it end: 0, 50, 80 and 95 for {50, 30, 15, 5}. The
// last start strictly below r wins, so 50 still gives 0 and 50.5 gives 1. A weight of 0 is thus
// never drawn: {10, 0, 10} starts at 0, 10 and 10, and 10.5 gives 2.
TEST_P(WeightedDraw, LandsOnTheLastCategoryTheDrawHasPassed) {
    EXPECT_EQ(WheelRules::CategoryAt(GetParam().weights, GetParam().r), GetParam().category) << GetParam().r;
}

INSTANTIATE_TEST_SUITE_P(Draws, WeightedDraw,
                         ::testing::Values(Draw{{50, 30, 15, 5}, 0.0001f, 0}, Draw{{50, 30, 15, 5}, 50, 0},
                                           Draw{{50, 30, 15, 5}, 50.5f, 1}, Draw{{50, 30, 15, 5}, 80, 1},
                                           Draw{{50, 30, 15, 5}, 94.9f, 2}, Draw{{50, 30, 15, 5}, 100, 3},
                                           Draw{{0, 10, 0}, 0.0001f, 1}, Draw{{0, 10, 0}, 10, 1},
                                           Draw{{10, 0, 10}, 10.5f, 2}, Draw{{7}, 3, 0}));

struct Stop {
    float degrees;
    int32_t segment;
};

class PointerSegment : public ::testing::TestWithParam<Stop> {};

// Segment numbers fall as the angle grows, and angles outside one turn wrap: 730 counts as 10 and
// gives 7, -50 as 310 and gives 1. The exact borders listed go to the even neighbour: 45, between
// 7 and 6, gives 6, while 180, between 4 and 3, gives 4.
TEST_P(PointerSegment, IsTheSegmentTheWheelHasTurnedUnderIt) {
    EXPECT_EQ(WheelRules::SegmentAt(GetParam().degrees, 8), GetParam().segment) << GetParam().degrees;
}

INSTANTIATE_TEST_SUITE_P(Angles, PointerSegment,
                         ::testing::Values(Stop{0, 0}, Stop{0.1f, 7}, Stop{44, 7}, Stop{45, 6}, Stop{100, 5},
                                           Stop{180, 4}, Stop{314, 1}, Stop{315, 0}, Stop{359.9f, 0},
                                           Stop{-10, 0}, Stop{-50, 1}, Stop{730, 7}));

TEST(PointerSegment, EverySegmentTakesAnEighthOfATurn) {
    std::array<int, 8> hits{};
    const int steps = 36000;
    for (int i = 0; i < steps; ++i) ++hits[WheelRules::SegmentAt(static_cast<float>(i) * 0.01f, 8)];
    // One turn in steps of 0.01 degrees gives 4500 hits a segment; the margin of 2 absorbs steps
    // that fall on a border and float rounding.
    for (int segment = 0; segment < 8; ++segment) EXPECT_NEAR(hits[segment], steps / 8, 2) << segment;
}

TEST(SpinSpeed, SlowsToAStopWithinSecondsAndTurnsManyTimes) {
    float speed = WheelRules::kSpinSpeed, turned = 0;
    int frames = 0;
    // The speed must drop below 0 to end the loop; the frame cap turns a spin that never stops
    // into a failure instead of a hang.
    while (speed >= 0 && frames < 100000) {
        turned += speed * 10 / 60;
        speed = WheelRules::SlowDown(speed, 1.0f / 60);
        ++frames;
    }
    EXPECT_LT(frames, 60 * 5);
    EXPECT_GT(turned, 3 * 360.0f);
}

struct TimeCase {
    float seconds;
    const char* text;
};

class MenuTime : public ::testing::TestWithParam<TimeCase> {};

// Fractions are cut, not rounded: 59.9 reads 59s. Seconds stay even at 0 once there is any time,
// so 3600 reads "1h 0s", and hours don't roll over into days.
TEST_P(MenuTime, ReadsInHoursMinutesAndSecondsLeavingOutWhatIsNone) {
    EXPECT_EQ(TimeToString(GetParam().seconds), GetParam().text) << GetParam().seconds;
}

INSTANTIATE_TEST_SUITE_P(Times, MenuTime,
                         ::testing::Values(TimeCase{0, ""}, TimeCase{0.5f, "0s"}, TimeCase{59, "59s"},
                                           TimeCase{59.9f, "59s"}, TimeCase{75.4f, "1m 15s"},
                                           TimeCase{3600, "1h 0s"}, TimeCase{3725, "1h 2m 5s"},
                                           TimeCase{86400, "24h 0s"}));

std::string ShippedTuning() {
    std::ifstream in(std::string(TURFSWAP_TEST_ASSETS_DIR) + "/wheel.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WheelTuning, TheShippedFileIsClean) {
    std::vector<std::string> problems;
    const WheelData data = WheelData::Read(ShippedTuning(), "wheel.json", problems,
                                           std::string(TURFSWAP_TEST_ASSETS_DIR) + "/art");
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(data.Categories(), static_cast<int32_t>(data.rewardAmountChanceWeights.size()));
}

struct BadTuning {
    const char* text;
    const char* problem;
};

class WheelTuningRefused : public ::testing::TestWithParam<BadTuning> {};

TEST_P(WheelTuningRefused, NamesTheFileAndEntryAndKeepsTheDefaults) {
    std::vector<std::string> problems;
    const WheelData data = WheelData::Read(GetParam().text, "wheel.json", problems);
    ASSERT_FALSE(problems.empty()) << GetParam().text;
    EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
    // One bad entry anywhere discards the lists that were well formed too, so a wrong icon also
    // leaves the multipliers at their defaults.
    EXPECT_EQ(data.rewardAmountMults, WheelData{}.rewardAmountMults);
}

// Holds neither braces nor a trailing comma, so the text before it must end with a comma and the
// text after it must close the object.
#define ICONS R"("pieceBGs": ["a.svg", "b.svg"], "amountIcons": ["c.svg", "d.svg"])"
INSTANTIATE_TEST_SUITE_P(
    Files, WheelTuningRefused,
    ::testing::Values(
        BadTuning{"{not json", "wheel.json: file: not a JSON object"},
        BadTuning{R"({"rewardAmountChanceWeights": [5, -1], "rewardAmountMults": [1, 2], )" ICONS "}",
                  "wheel.json: rewardAmountChanceWeights[1]: must be a whole number from 0"},
        BadTuning{R"({"rewardAmountChanceWeights": [0, 0], "rewardAmountMults": [1, 2], )" ICONS "}",
                  "wheel.json: rewardAmountChanceWeights: all weights are 0"},
        BadTuning{R"({"rewardAmountChanceWeights": [5, 5, 5], "rewardAmountMults": [1, 2], )" ICONS "}",
                  "wheel.json: rewardAmountChanceWeights: holds 3 elements, rewardAmountMults 2"},
        BadTuning{R"({"rewardAmountChanceWeights": [5, 5], "rewardAmountMults": [1, 0], )" ICONS "}",
                  "wheel.json: rewardAmountMults[1]: must be a whole number from 1"},
        BadTuning{R"({"rewardAmountChanceWeights": [5], "rewardAmountMults": [1], "pieceBGs": ["a.svg"],
                     "amountIcons": ["c.svg"]})",
                  "wheel.json: rewardAmountMults: needs at least 2 categories"},
        BadTuning{
            R"({"rewardAmountChanceWeights": [5, 5], "rewardAmountMults": [1, 2], "pieceBGs": ["a.svg", 3],
                     "amountIcons": ["c.svg", "d.svg"]})",
            "wheel.json: pieceBGs[1]: must name an image"},
        BadTuning{R"({"rewardAmountChanceWeights": [5, 5], "rewardAmountMults": [1, 2]})",
                  "wheel.json: pieceBGs: must be a list"}));

TEST(WheelTuning, AnImageMissingFromTheArtFolderIsNamed) {
    std::vector<std::string> problems;
    WheelData::Read(R"({"rewardAmountChanceWeights": [5, 5], "rewardAmountMults": [1, 2], )" ICONS "}",
                    "wheel.json", problems, std::string(TURFSWAP_TEST_ASSETS_DIR) + "/art");
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front(), "wheel.json: pieceBGs[0]: the image \"a.svg\" is not in the art folder");
}

}  // namespace
}  // namespace turfswap::test
