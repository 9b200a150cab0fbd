// The towns' rules on plain numbers, the player on the ladder of towns as the
// store holds it (the blocker step, a town announced once, the last town, a
// damaged blocker score, the online backgrounds), and the towns' data file
// with its problems named by entry.
#include "meta/TownData.h"
#include "meta/TownLadder.h"
#include "meta/TownRules.h"
#include "profile/Prefs.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace turfswap::test {
namespace {

// The town count handed to `Town` as its limit, so the highest town index expected in these tests
// is 5.
constexpr int32_t kTowns = 6;

// The rows follow one formula: a rating under 1200 counts as 1200, the blocker score is added,
// 1000 is taken off and the rest is tripled. Rating 900 with blocker 18 gives (1200 + 18 - 1000) *
// 3 = 654. Town 0 starts at 600 and each later town 800 points higher, and `Percent` is the
// distance from that start over 800: (654 - 600) / 800 = 0.0675.
TEST(TownRules, ScoreTownPercentAndNeededAcrossTheLadder) {
    struct Case {
        int64_t elo;
        int32_t blocker;
        int32_t score, town;
        float percent;
        int32_t needed;
    };
    // The percentage is not capped at 1: town 5 starts at 4600, so a score of 12000 gives 7400 /
    // 800 = 9.25, and `Needed` still answers 5400 though no town follows. Rating 1467 is the first
    // one past town 0 without a blocker score, since 467 * 3 = 1401.
    for (const Case& c : {
             Case{0, 0, 600, 0, 0.0f, 1400},         // no rating yet: the floor
             Case{1200, 0, 600, 0, 0.0f, 1400},      // a new player
             Case{900, 18, 654, 0, 0.0675f, 1400},   // below the floor counts as the floor
             Case{1666, 0, 1998, 1, 0.7475f, 2200},  // 1998 - 1400 = 598 of 800
             Case{1466, 0, 1398, 0, 0.9975f, 1400},  // the last point of town 0
             Case{1000 + 1399 / 3 + 1, 0, 1401, 1, 0.00125f, 2200},
             Case{4000, 1000, 12000, 5, 9.25f, 5400},  // beyond the last town: it stays the last
             Case{std::numeric_limits<int32_t>::max(), 1000, std::numeric_limits<int32_t>::max(), 5, -1,
                  5400},  // a damaged rating overflows nothing
         }) {
        const int32_t score = TownRules::Score(c.elo, c.blocker);
        EXPECT_EQ(score, c.score) << c.elo;
        const int32_t town = TownRules::Town(score, kTowns);
        EXPECT_EQ(town, c.town) << c.elo;
        // A negative percentage marks a row whose percentage is not compared, as for the score
        // held at the largest number.
        if (c.percent >= 0) {
            EXPECT_NEAR(TownRules::Percent(score, town), c.percent, 1e-4f) << c.elo;
        }
        EXPECT_EQ(TownRules::Needed(town), c.needed) << c.elo;
    }
}

// Apart from that largest value, scores are multiples of three, and neither 1399 nor 1400 is one.
// A player goes from 1398 straight to 1401, so this one-point difference shows only when plain
// numbers are passed in.
TEST(TownRules, TheNextTownBeginsOnePointBeforeTheNumberTheTextNames) {
    EXPECT_EQ(TownRules::Town(1398, kTowns), 0);
    EXPECT_EQ(TownRules::Town(1399, kTowns), 1);
    EXPECT_EQ(TownRules::Needed(0), 1400);
    // Town 1 at 1399 has not begun by its own start: no progress yet.
    EXPECT_EQ(TownRules::Percent(1399, 1), 0.0f);
    // 599 lies below the start of town 0, yet the answer is town 0 and not a negative index.
    EXPECT_EQ(TownRules::Town(599, kTowns), 0);
    EXPECT_EQ(TownRules::Town(100000, 1), 0) << "one town: always it";
}

// The step is 1.75 percent of what is left up to 1000, so it shrinks as the score climbs. From 18
// there are 982 left: 17.185 rounds to 17 and gives 35. From 971 the 29 left give 0.5075, still
// one point, while from 999 the step of 0.0175 rounds to nothing and the score stands still.
TEST(TownRules, BlockerStepsRoundHalvesToEvenAndStopAtTheTop) {
    struct Case {
        int32_t before, after;
    };
    // 17.5 and 3.5 go up to the even 18 and 4, 10.5 down to the even 10.
    for (const Case& c : {Case{0, 18}, Case{18, 35}, Case{35, 52}, Case{800, 804}, Case{400, 410},
                          Case{600, 607}, Case{971, 972}, Case{999, 999}, Case{1000, 1000}})
        EXPECT_EQ(TownRules::NextBlocker(c.before), c.after) << c.before;
    // 1000 - 886 = 114 left: 1.995 rounds to 2; 1000 - 143 = 857: 14.9975 rounds to 15.
    EXPECT_EQ(TownRules::NextBlocker(886), 888);
    EXPECT_EQ(TownRules::NextBlocker(143), 158);
}

// One flyer carries up to 25 coins, so 25 coins need one and 26 need two. An amount of -5 gives no
// flyers rather than a negative count.
TEST(TownRules, CoinPayoutsRoundUpToWholeFlyers) {
    // The first element spells out `std::pair`, which fixes the element type and lets the others
    // be bare braces.
    for (auto [coins, flyers] : {std::pair{0, 0}, {-5, 0}, {10, 1}, {25, 1}, {26, 2}, {50, 2}})
        EXPECT_EQ(TownRules::CoinFlyers(coins), flyers) << coins;
}

// One ladder over a store in memory. The tests write ratings and scores straight into the store,
// and the ladder sees them at its next call without being told.
class TownLadderTest : public ::testing::Test {
protected:
    MemoryStore store;
    RecordingLog log;
    // Built from `store` and `log`, so it has to stay declared after them: members are initialised
    // in the order of their declaration.
    TownLadder ladder{store, log, TownData{}};
    // One online match: the rating moves to `newElo` first, as the end screen stores it.
    void Match(int32_t newElo) {
        // The old rating must be read before the write: `AddProgress` is handed only the rating
        // from before the match and finds the new one in the store.
        const int32_t old = store.GetInt(Prefs::OwnElo);
        store.SetInt(Prefs::OwnElo, newElo);
        ladder.AddProgress(old);
    }
};

// The first match scores (1216 + 18 - 1000) * 3 = 702, the number in the log line, so the blocker
// step is already counted in the score of its own match. The second match takes the rating back to
// 1200, yet the blocker score still climbs from 18 to 35 and the score ends at 705.
TEST_F(TownLadderTest, ANewPlayerIsInTheFirstTownAndEachMatchAddsTheBlockerStep) {
    EXPECT_EQ(ladder.GetCurrentTownProgression(0), 600);
    EXPECT_EQ(ladder.GetCurrentTown(0), 0);
    EXPECT_EQ(ladder.GetCurrentTownPercent(), 0.0f);
    EXPECT_EQ(ladder.GetScoreNeededForNextTown(), 1400);
    Match(1216);
    EXPECT_EQ(store.GetInt(Prefs::BlockerScore), 18);
    Match(1200);
    EXPECT_EQ(store.GetInt(Prefs::BlockerScore), 35);
    EXPECT_EQ(ladder.GetCurrentTownProgression(0), (1200 + 35 - 1000) * 3);
    EXPECT_EQ(store.GetInt(Prefs::NewTownUnlock), 0);
    // Before, after and the score, one line per match.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "0 0 702"), log.lines.end());
}

// The best score in the store decides whether a town is new, not the town before the match: the
// last match here climbs from town 0 to town 1 and still announces nothing.
TEST_F(TownLadderTest, ATownIsAnnouncedOnlyOnTheFirstClimbIntoIt) {
    store.SetInt(Prefs::OwnElo, 1200);
    Match(1520);  // blocker 18: scores 1614, town 1
    ASSERT_EQ(ladder.GetCurrentTown(0), 1);
    EXPECT_EQ(store.GetInt(Prefs::NewTownUnlock), 1);
    EXPECT_EQ(store.GetInt(Prefs::HighestTownProgression), 1614);
    // With the flag put back to 0, the check at the end can tell a second announcement from what
    // the first one left behind.
    store.SetInt(Prefs::NewTownUnlock, 0);  // shown
    Match(1200);                            // blocker 35: 705, back in town 0
    EXPECT_EQ(ladder.GetCurrentTown(0), 0);
    // (1460 + 52 - 1000) * 3 = 1536 is past the 1399 where town 1 begins, but short of the 1614
    // kept from the first climb.
    Match(1460);  // blocker 52: 1536, town 1 again below the best score
    EXPECT_EQ(ladder.GetCurrentTown(0), 1);
    EXPECT_EQ(store.GetInt(Prefs::NewTownUnlock), 0) << "the town was reached before";
    EXPECT_EQ(store.GetInt(Prefs::HighestTownProgression), 1614);
}

// A blocker score of 1000 has no step left, so the score is simply three times the rating: 2900
// gives 8700 and 3400 gives 10200. The best score still moves up, but the town is 5 both before
// and after the match, so there is nothing to announce.
TEST_F(TownLadderTest, BeyondTheLastTownNothingIsAnnouncedAndTheBackgroundsAreTheLastTowns) {
    store.SetInt(Prefs::BlockerScore, 1000);
    store.SetInt(Prefs::OwnElo, 2900);  // 8700: far past the sixth town's start
    store.SetInt(Prefs::HighestTownProgression, 8700);
    EXPECT_EQ(ladder.GetCurrentTown(0), kTowns - 1);
    Match(3400);
    EXPECT_EQ(store.GetInt(Prefs::NewTownUnlock), 0);
    EXPECT_EQ(store.GetInt(Prefs::HighestTownProgression), 10200);
    EXPECT_EQ(ladder.OnlineBackgrounds(), TownData{}.onlineBgs.back().backgrounds);
    // The ladder is still the same object, so getting the first town's pictures now shows that the
    // backgrounds follow the store and are not kept from the earlier call.
    store.SetInt(Prefs::OwnElo, 1200);
    store.SetInt(Prefs::BlockerScore, 0);
    EXPECT_EQ(ladder.OnlineBackgrounds(), TownData{}.onlineBgs.front().backgrounds);
}

// Scores from 0 to 1000 are valid, and the three values lie below, just above and far above that
// range. One ladder serves them all, so the log has to speak again for each new damage once a
// match has stored a good score in between.
TEST_F(TownLadderTest, ADamagedBlockerScoreIsReadAsZeroLoggedOnceAndRepairedByTheNextMatch) {
    for (int32_t damaged : {-40, 1001, std::numeric_limits<int32_t>::max()}) {
        store.SetInt(Prefs::BlockerScore, damaged);
        store.SetInt(Prefs::OwnElo, 1200);
        log.errors.clear();
        EXPECT_EQ(ladder.GetCurrentTownProgression(0), 600) << damaged;
        // The repeated read is there for the count below: it must give the same score without a
        // second error.
        EXPECT_EQ(ladder.GetCurrentTownProgression(0), 600) << damaged;
        EXPECT_EQ(
            std::count_if(log.errors.begin(), log.errors.end(),
                          [](const std::string& l) { return l.find("blckrscore") != std::string::npos; }),
            1)
            << damaged;
        Match(1200);
        // 18 is the step from 0, so the match went on from the zero that was read. Going on from
        // -40 would have ended at -22.
        EXPECT_EQ(store.GetInt(Prefs::BlockerScore), 18) << damaged;
    }
}

// ---- the data file ----

std::filesystem::path Art() {
    // Picture names are checked against this folder, and a name that is not found in it is
    // reported as a problem.
    return std::filesystem::path(TURFSWAP_TEST_ASSETS_DIR) / "art";
}

// Names, pictures and backgrounds are compared with a default-built `TownData`, so whoever changes
// a town in the game's file has to change the defaults with it.
TEST(TownData, TheGamesTownsReadCleanAndMatchTheDefaults) {
    std::vector<std::string> problems;
    const TownData towns =
        TownData::ReadFile(std::filesystem::path(TURFSWAP_TEST_ASSETS_DIR) / "towns.json", problems, Art());
    // GoogleTest evaluates the streamed message only when the check fails, so `front()` is not
    // called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_GE(towns.Count(), 6);
    EXPECT_EQ(towns.townNames, TownData{}.townNames);
    EXPECT_EQ(towns.townImages, TownData{}.townImages);
    // An ASSERT, because the loop below indexes the lists by town and must not run with lengths
    // that differ.
    ASSERT_EQ(towns.onlineBgs.size(), towns.townNames.size());
    for (size_t i = 0; i < towns.onlineBgs.size(); ++i)
        EXPECT_EQ(towns.onlineBgs[i].backgrounds, TownData{}.onlineBgs[i].backgrounds) << i;
}

// Each text has one thing wrong, and `Read` must then answer with the default towns as a whole.
// The case of `towns[1]` shows it: the sound first entry is not kept either, and entries are
// counted from 0.
TEST(TownData, EachProblemIsNamedByItsEntryAndTheDefaultsStand) {
    const std::string good =
        R"({"name": "A", "picture": "town_sun.svg", "onlineBg": {"name": "a", "backgrounds": ["bg_town_sun.svg"]}})";
    struct Case {
        std::string text;
        std::string problem;
    };
    // 33 copies of the good entry joined by commas, one more than the 32 allowed.
    const std::string many = [&] {
        std::string all;
        for (int i = 0; i < 33; ++i) all += (i ? "," : "") + good;
        return all;
    }();
    for (
        const Case& c : {
            Case{"[1, 2]", "t.json: file: not a JSON object"},
            Case{R"({"towns": []})", "t.json: towns: must be a list of 1 to 32"},
            Case{R"({"towns": [)" + many + "]}", "t.json: towns: must be a list of 1 to 32"},
            Case{R"({"towns": [)" + good +
                     R"(, {"picture": "town_sun.svg", "onlineBg": {"name": "b", "backgrounds": [""]}}]})",
                 "t.json: towns[1].name: must be a text"},
            Case{
                R"({"towns": [{"name": "A", "picture": "nowhere.svg", "onlineBg": {"name": "a", "backgrounds": [""]}}]})",
                "t.json: towns[0].picture: the image \"nowhere.svg\" is not in the art folder"},
            Case{
                R"({"towns": [{"name": "A", "picture": "town_sun.svg", "onlineBg": {"name": "a", "backgrounds": ["", "", ""]}}]})",
                "t.json: towns[0].onlineBg.backgrounds: must be a list of 1 to 2"},
            Case{
                R"({"towns": [{"name": "A", "picture": "town_sun.svg", "onlineBg": {"name": "a", "backgrounds": [7]}}]})",
                "t.json: towns[0].onlineBg.backgrounds[0]: must name an image"},
            Case{R"({"towns": [{"name": "A", "picture": "town_sun.svg"}]})",
                 "t.json: towns[0].onlineBg: must be an object"},
        }) {
        std::vector<std::string> problems;
        // The text itself is passed in, and "t.json" is just the name with which the reported
        // problems begin.
        const TownData towns = TownData::Read(c.text, "t.json", problems, Art());
        ASSERT_FALSE(problems.empty()) << c.text;
        // `rfind` from position 0 matches only at the very start, so a message may go on after the
        // expected words. Only the first problem is compared; others may follow it.
        EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << problems.front();
        EXPECT_EQ(towns.townNames, TownData{}.townNames) << c.text;
    }
    // An empty layer is allowed: it hides that layer.
    std::vector<std::string> problems;
    const TownData one = TownData::Read(
        R"({"towns": [{"name": "A", "picture": "town_sun.svg", "onlineBg": {"name": "a", "backgrounds": ["", "bg_town_sun.svg"]}}]})",
        "t.json", problems, Art());
    EXPECT_TRUE(problems.empty());
    // A count of 1 shows that a sound file replaces the default towns and is not added to them.
    ASSERT_EQ(one.Count(), 1);
    // The empty string keeps its place in the list, so the picture after it stays the second
    // layer.
    EXPECT_EQ(one.onlineBgs[0].backgrounds, (std::vector<std::string>{"", "bg_town_sun.svg"}));
}

}  // namespace
}  // namespace turfswap::test
