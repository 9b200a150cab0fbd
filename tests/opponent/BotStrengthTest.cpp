// Strength, the spread choice of an index and the delays, checked over
// many seeded draws with tolerances where the outcome is random.
#include "opponent/BotStrength.h"
#include "tests/opponent/BotFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace turfswap {
namespace {

using test::RecordingLog;
using test::ScriptedRandom;
using test::SeededRandom;

// For independent draws the standard error of a share is at most sqrt(0.25 / 20000), about 0.0035,
// so the tolerance below leaves more than five standard errors. Lowering the count narrows that
// margin and can make the share tests fail by chance.
constexpr int kDraws = 20000;
constexpr double kShareTolerance = 0.02;

// Members are built in declaration order, so the tuning, random source and log must stay above the
// strength that is constructed from them. The fixed seed makes each test see the same draws on
// each run.
struct StrengthFixture {
    BotTuning tuning;
    SeededRandom random{20261222};
    RecordingLog log;
    BotStrength strength{tuning, random, log};
};

TEST(BotStrength, LevelRecordsSetTheStrength) {
    struct Case {
        int32_t current;
        BotLevelRecord record;
        int32_t expected;
    };
    // The weakening comes last and is not held to the scale: the presets give 1250 - 400 = 850,
    // and a kept strength of 1111 gives 711, both under the 1000 that filler strength never goes
    // below.
    const std::vector<Case> cases = {
        {1111, {1500, 4, false}, 1500},  // a rating of its own wins over the presets
        {1111, {900, 4, false}, 1250},   // baby bot preset
        {1111, {900, 3, false}, 1400},   // the other preset
        {1111, {900, 1, false}, 1111},   // no preset: the strength stays
        {1111, {1000, 4, false}, 1000},  // 1000 is a rating, not a preset request
        {1111, {1250, 0, true}, 850},    // dumb bot: 400 weaker
        {1111, {0, 4, true}, 850},      {1111, {0, 2, true}, 711},  // no preset, then weakened
    };
    StrengthFixture f;
    for (const Case& c : cases) {
        EXPECT_EQ(f.strength.AdventureDifficulty(c.current, c.record), c.expected)
            << c.record.difficulty << " " << c.record.botType << " " << c.record.dumbBot;
    }
}

TEST(BotStrength, FillerStrengthIsThePlayersRatingPlus150WithinTheScale) {
    StrengthFixture f;
    EXPECT_EQ(f.strength.FillerStrength(0), 1000);
    // 849 + 150 = 999 falls one short of the scale and is raised to 1000.
    EXPECT_EQ(f.strength.FillerStrength(849), 1000);
    EXPECT_EQ(f.strength.FillerStrength(1200), 1350);
    EXPECT_EQ(f.strength.FillerStrength(1750), 1900);
    // Adding 150 to the largest int32_t would overflow in 32 bits, so the limit has to hold
    // without relying on that sum.
    EXPECT_EQ(f.strength.FillerStrength(2147483647), 1900);
    EXPECT_EQ(f.strength.FillerStrength(-2147483647), 1000);
}

TEST(BotStrength, WeightAndThreshold) {
    StrengthFixture f;
    // These three points fit (1450 - rating) / 900: a positive weight pushes the choice towards
    // later, weaker entries and a negative one towards the best.
    EXPECT_FLOAT_EQ(f.strength.Weight(1000), 0.5f);
    EXPECT_FLOAT_EQ(f.strength.Weight(1900), -0.5f);
    EXPECT_FLOAT_EQ(f.strength.Weight(1450), 0.0f);
    EXPECT_GT(f.strength.Weight(850), 0.5f);
    // With the first flag set the second changes nothing; without it, the second lowers the
    // threshold from -2 to -4 and so lets worse entries in.
    EXPECT_EQ(f.strength.Threshold(true, false), 1);
    EXPECT_EQ(f.strength.Threshold(true, true), 1);
    EXPECT_EQ(f.strength.Threshold(false, false), -2);
    EXPECT_EQ(f.strength.Threshold(false, true), -4);
}

// Shares of each index over many choices among ten acceptable entries.
std::vector<double> Shares(BotStrength& strength, int32_t rating) {
    std::vector<double> shares(10, 0.0);
    for (int k = 0; k < kDraws; ++k) {
        // The upper bound is exclusive, so a range of 0 to 10 yields the indices 0 to 9.
        int32_t index = strength.GetGaussRandom(0, 10, strength.Weight(rating));
        EXPECT_GE(index, 0);
        EXPECT_LE(index, 9);
        shares[static_cast<size_t>(index)] += 1.0 / kDraws;
    }
    return shares;
}

TEST(BotStrength, StrongestPlaysTheBestMoveTwoTimesInThreeAndTheNextOneInFive) {
    StrengthFixture f;
    std::vector<double> shares = Shares(f.strength, 1900);
    // Weight -0.5 shifts the kept draw by -5, and clamping gathers all draws up to 5.5 on index 0.
    // If four uniform draws over 0 to 10 compete, that is 1 - 0.9^4 / 2, about 0.67, and index 1
    // gets about 0.21. The extra 0.01 allows for the fractions being round figures.
    EXPECT_NEAR(shares[0], 2.0 / 3.0, kShareTolerance + 0.01);
    EXPECT_NEAR(shares[1], 1.0 / 5.0, kShareTolerance + 0.01);
}

TEST(BotStrength, WeakestPlaysTheLastAcceptableMoveNineTimesInTen) {
    StrengthFixture f;
    std::vector<double> shares = Shares(f.strength, 1000);
    // Shifted by +5, draws above 3.5 end on index 9. With four uniform draws that is about 0.88,
    // so the wider tolerance is needed here too.
    EXPECT_NEAR(shares[9], 0.9, kShareTolerance + 0.01);
}

TEST(BotStrength, MiddleStrengthCentresOnTheMiddle) {
    StrengthFixture f;
    std::vector<double> shares = Shares(f.strength, 1450);
    double mean = 0.0;
    for (size_t k = 0; k < shares.size(); ++k) mean += static_cast<double>(k) * shares[k];
    // The centre is half the exclusive bound, 5, and not 4.5, the middle of the indices 0 to 9.
    EXPECT_NEAR(mean, 5.0, 0.1);
    for (size_t k = 0; k < shares.size(); ++k) {
        if (k != 5) {
            EXPECT_GT(shares[5], shares[k]) << k;
        }
    }
}

TEST(BotStrength, SpreadChoiceKeepsTheDrawNearestTheMiddleRoundsHalvesToEvenAndLogsTheChoice) {
    struct Case {
        // Each script holds the four draws of one choice. The nearest is picked before the weight
        // shifts it: in the third case 5.9 wins with a distance of 0.9, whereas shifting first
        // would leave 7.0 - 5 = 2 nearest and give index 2.
        std::vector<float> draws;
        float weight;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {{9.0f, 4.5f, 0.5f, 8.0f}, 0.0f, 4},   // 4.5 is nearest the middle 5; 4.5 rounds to 4
        {{5.5f, 9.0f, 9.0f, 9.0f}, 0.0f, 6},   // 5.5 rounds to 6
        {{6.2f, 5.9f, 3.0f, 7.0f}, -0.5f, 1},  // -5 + 5.9 = 0.9
        {{6.4f, 6.4f, 6.4f, 6.4f}, -0.5f, 1},  // -5 + 6.4 = 1.4
        {{9.4f, 9.4f, 9.4f, 9.4f}, 0.5f, 9},   // clamped to the last index
        {{1.0f, 1.0f, 1.0f, 1.0f}, -0.5f, 0},  // clamped to the first index
    };
    for (const Case& c : cases) {
        BotTuning tuning;
        ScriptedRandom random(c.draws);
        RecordingLog log;
        BotStrength strength(tuning, random, log);
        EXPECT_EQ(strength.GetGaussRandom(0, 10, c.weight), c.expected);
        std::string line;
        // The log line has one field per index, each followed by a space, with 0.1 marking the
        // choice. Comparing the whole list of lines also proves that one choice logs just one
        // line.
        for (int k = 0; k < 10; ++k) line += k == c.expected ? "0.1 " : "0 ";
        EXPECT_EQ(log.lines, std::vector<std::string>{line});
    }
}

TEST(BotStrength, SpreadChoiceOverOneEntryIsThatEntry) {
    StrengthFixture f;
    for (int k = 0; k < 50; ++k) EXPECT_EQ(f.strength.GetGaussRandom(0, 1, 0.5f), 0);
    // The mark stays 0.1 with a single entry, so it is a fixed step and not a share of the list.
    EXPECT_EQ(f.log.lines.back(), "0.1 ");
}

// A list of candidates with the given scores, best first.
std::vector<BotCandidate> List(const std::vector<int32_t>& scores) {
    // Nothing is sorted here, so callers must pass the scores in falling order.
    std::vector<BotCandidate> list;
    for (size_t k = 0; k < scores.size(); ++k)
        list.push_back({scores[k], static_cast<int32_t>(k), 0, 0, 1, 1, 0, 0});
    return list;
}

TEST(BotStrength, TheChoiceStaysAmongTheAcceptableEntries) {
    struct Case {
        std::vector<int32_t> scores;
        int32_t threshold;
        int32_t lastAcceptable;
    };
    // Threshold 1 stops the scan at a score of 0, and threshold -2 at -3. In the second case -3
    // stands at index 4, so index 3 is the last acceptable entry.
    const std::vector<Case> cases = {
        {{5, 3, 1, 0, -2}, 1, 2},  // stops at the first score of threshold - 1
        {{4, 2, -1, -2, -3, -4}, -2, 3},
        {{-3, -5}, 1, 0},     // nothing acceptable: the best entry
        {{5, -1, -3}, 1, 0},  // no score of exactly threshold - 1: scans to the end
        {{2, 2, 2}, 1, 2},
    };
    for (const Case& c : cases) {
        StrengthFixture f;
        BotChoiceContext context;
        context.threshold = c.threshold;
        context.weight =
            f.strength.Weight(1000);  // the weakest computer plays the last acceptable entry most
        int32_t highest = 0;
        for (int k = 0; k < 300; ++k) {
            BotChoice choice = f.strength.Choose(List(c.scores), context);
            EXPECT_GE(choice.index, 0);
            EXPECT_LE(choice.index, c.lastAcceptable);
            EXPECT_FALSE(choice.extraWait);
            highest = std::max(highest, choice.index);
        }
        // Staying under the limit is not enough: the limit itself must be reached, or a scan that
        // stopped too early would pass.
        EXPECT_EQ(highest, c.lastAcceptable);
        EXPECT_TRUE(f.log.Has("prechoice " + std::to_string(c.lastAcceptable)));
    }
}

TEST(BotStrength, AnEmptyListGivesNoChoice) {
    StrengthFixture f;
    // Callers must check for -1 before using the index. An empty list also takes no draw, so later
    // random choices are not shifted.
    EXPECT_EQ(f.strength.Choose({}, BotChoiceContext{}).index, -1);
    EXPECT_EQ(f.random.draws, 0);
}

TEST(BotStrength, FillerPlaysAColorBlockAtOnceUnlessItIsNearTheWin) {
    StrengthFixture f;
    std::vector<BotCandidate> list = List({6, 5, 4, 3, 2});
    list[3][bot_entry::kColorBlockMade] = 1;
    BotChoiceContext context;
    context.filler = true;
    context.threshold = 1;
    context.weight = f.strength.Weight(1900);
    context.winIntCond = 50;
    context.playerTwoTiles = 46;  // more than 3 short
    // All five scores pass the threshold and the weight favours index 0, so a steady 3 can come
    // only from the color block. It is taken without a draw, as the count after the loop shows.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(f.strength.Choose(list, context).index, 3);
    EXPECT_EQ(f.random.draws, 0);
    EXPECT_TRUE(f.log.Has("prechoice 3"));

    // Near the win the choice spreads over the entries up to it, with a stronger weight.
    context.playerTwoTiles = 47;
    std::vector<int> seen(5, 0);
    for (int k = 0; k < 1000; ++k) ++seen[static_cast<size_t>(f.strength.Choose(list, context).index)];
    // Entry 4 has an acceptable score of 2 but lies past the color block, which now bounds the
    // spread.
    EXPECT_EQ(seen[4], 0);
    // With four entries and uniform draws, the plain weight of -0.5 would give index 0 about 84
    // percent, or 840 of 1000, so passing 900 needs the stronger weight.
    EXPECT_GT(seen[0], 900);
}

TEST(BotStrength, FillerLooksForTheLastGreyTileOnlyUpToTheStop) {
    StrengthFixture f;
    BotChoiceContext context;
    context.filler = true;
    context.threshold = 1;
    context.weight = f.strength.Weight(1900);
    context.winIntCond = 50;

    std::vector<BotCandidate> beforeStop = List({3, 2, 0});
    beforeStop[1][bot_entry::kLastGreyTaken] = 1;
    // Index 1 comes before the stopping score of 0 and is taken although the weight favours index
    // 0.
    EXPECT_EQ(f.strength.Choose(beforeStop, context).index, 1);

    std::vector<BotCandidate> afterStop = List({3, 0, -2});
    afterStop[2][bot_entry::kLastGreyTaken] = 1;
    // The scan stops at index 1, so the mark at index 2 is not reached and index 0 is the only
    // acceptable entry.
    EXPECT_EQ(f.strength.Choose(afterStop, context).index, 0);
}

TEST(BotStrength, FillerAsksForTheExtraWaitAfterALongCascade) {
    StrengthFixture f;
    BotChoiceContext context;
    context.filler = true;
    // The wait depends on the chosen entry's cascade, so the choice must be pinned to the entry
    // whose steps are changed below. Two steps are enough to ask for it, one is not.
    context.weight = -10.0f;  // always the first entry
    std::vector<BotCandidate> list = List({5, 4});
    list[0][bot_entry::kCascadeSteps] = 2;
    EXPECT_TRUE(f.strength.Choose(list, context).extraWait);
    list[0][bot_entry::kCascadeSteps] = 1;
    EXPECT_FALSE(f.strength.Choose(list, context).extraWait);
    list[0][bot_entry::kCascadeSteps] = 3;
    context.filler = false;
    EXPECT_FALSE(f.strength.Choose(list, context).extraWait);
}

TEST(BotStrength, DelaysStayWithinTheirRanges) {
    struct Case {
        bool filler;
        bool extraWait;
        int32_t freeMoves;
        float low;
        float high;
    };
    // The extra wait moves both ends of the filler range by 1.1: 1.2 becomes 2.3 and 9.7 becomes
    // 10.8.
    const std::vector<Case> cases = {
        {false, false, 2, 0.2f, 0.45f},  // the computer's free moves
        {false, false, 0, 0.5f, 1.5f},
        {false, true, -3, 0.5f, 1.5f},  // the extra wait is for filler matches only
        {true, false, 0, 1.2f, 9.7f},
        {true, true, 0, 2.3f, 10.8f},
    };
    for (const Case& c : cases) {
        StrengthFixture f;
        float lowest = 1e9f, highest = -1e9f;
        for (int k = 0; k < kDraws; ++k) {
            float delay = f.strength.DecisionDelay(c.filler, c.extraWait, c.freeMoves);
            lowest = std::min(lowest, delay);
            highest = std::max(highest, delay);
        }
        EXPECT_GE(lowest, c.low - 1e-5f);
        EXPECT_LE(highest, c.high + 1e-5f);
        // The range is used, not just a corner of it.
        EXPECT_LT(lowest, c.low + 0.1f * (c.high - c.low));
        // The upper check is looser because the filler delay adds the smaller of two draws, which
        // makes long delays rare. For 1.2 to 9.7 the longest must pass 7.575.
        EXPECT_GT(highest, c.high - 0.25f * (c.high - c.low));
    }
}

TEST(BotStrength, FillerDelayAddsTheSmallerOfTwoSpreadDraws) {
    BotTuning tuning;
    RecordingLog log;
    // Each call uses three draws, a base and then the pair: 3 + min(4, -1) = 2, then 3 + min(-1,
    // 4) + 1.1 = 3.1. Swapping the pair shows that its order does not matter.
    ScriptedRandom random({3.0f, 4.0f, -1.0f, 3.0f, -1.0f, 4.0f});
    BotStrength strength(tuning, random, log);
    EXPECT_FLOAT_EQ(strength.DecisionDelay(true, false, 0), 2.0f);
    EXPECT_FLOAT_EQ(strength.DecisionDelay(true, true, 0), 3.1f);
}

}  // namespace
}  // namespace turfswap
