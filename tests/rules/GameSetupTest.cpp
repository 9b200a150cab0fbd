// The match set-up on the live board: every step in its order for each kind
// of match, the seeds, the delayed level start, campaign boards that are not
// square, the first action, and the refusal of a set-up that cannot run.
#include "rules/CustomRules.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/TileFormats.h"
#include "tests/support/BoardTest.h"
#include "tests/support/FakeOutlets.h"
#include "tests/support/RecordingLog.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

using Steps = std::vector<std::string>;

// The debug log, its lines kept in the order of the set-up's steps too.
class StepLog final : public RecordingLog {
public:
    // Keeps a reference to the caller's list, so that list must outlive this log. RecordingSetup
    // is given the same list, and that is what lets one comparison check log lines and set-up
    // calls in their true order.
    explicit StepLog(Steps& steps) : steps_(steps) {}
    // The line is stored twice: plain in the base class for Has and HasError, and with the prefix
    // "log " in the step list, so that a logged text can't be mistaken for a set-up call.
    void Log(std::string_view text) override {
        RecordingLog::Log(text);
        steps_.push_back("log " + std::string(text));
    }
    // The separate prefix "error " lets a test filter steps by kind, as the refusal tests do when
    // they count the steps that are not errors.
    void LogError(std::string_view text) override {
        RecordingLog::LogError(text);
        steps_.push_back("error " + std::string(text));
    }

private:
    Steps& steps_;
};

// Records every step the set-up hands to the layers above the rules; the answers are set by the test.
class RecordingSetup final : public BoardSetup {
public:
    explicit RecordingSetup(Steps& steps) : steps_(steps) {}

    // Only notes the request and starts no timer. A test that wants the second half of a delayed
    // start calls GameDelayedSetup itself.
    void DelayGame(float seconds) override { Note("DelayGame " + Seconds(seconds)); }
    void HideLevelPopup() override { Note("HideLevelPopup"); }
    void ResetGame() override { Note("ResetGame"); }
    // A level absent from the map comes back as nullopt, which is how the tests stage a missing
    // record. The lookup leaves no step, so the expected lists say nothing about how often it is
    // asked.
    std::optional<LevelBoard> Level(int32_t adventure) override {
        auto it = levels.find(adventure);
        return it == levels.end() ? std::nullopt : std::optional<LevelBoard>(it->second);
    }
    void PreGameSetup(bool online) override { Note(online ? "PreGameSetup online" : "PreGameSetup offline"); }
    void SetBotSearch(bool shortCalc, int32_t calcDepth) override {
        Note(std::string("SetBotSearch ") + (shortCalc ? "short " : "full ") + std::to_string(calcDepth));
    }
    // Not noted as a step. The default of nullopt stands for a player outside a room, while an
    // empty string would still be a room name.
    std::optional<std::string> RoomName() override { return room; }
    void ClearRuleText() override { Seeded("ClearRuleText"); }
    void HideRuleText() override { Seeded("HideRuleText"); }
    // Reads the rule set off the live board at the moment of the call, so the step text proves
    // that the level's rule set was in place before the level was set up.
    void SetUpLevel(int32_t adventure) override {
        Seeded("SetUpLevel " + std::to_string(adventure) + " ruleSet " +
               std::to_string(Grid::instance->ruleSet));
    }
    // Reads the static board size when called, so the step shows the size that the visuals would
    // be built for.
    void LoadUpGameVisuals() override {
        Note("LoadUpGameVisuals " + std::to_string(Grid::width) + "x" + std::to_string(Grid::heigth));
    }
    // The hook runs whatever the answer in resumes is. A test can therefore change the board or
    // the match at this exact point, after the board is filled and before the first action is
    // chosen.
    bool ResumeOrStartFresh(Grid& board, bool online) override {
        Note(online ? "ResumeOrStartFresh online" : "ResumeOrStartFresh offline");
        if (onResume) onResume(board);
        return resumes;
    }
    void SetUpVisualEvent() override { Note("SetUpVisualEvent"); }
    bool IsMaster() override { return master; }
    void FlipVisuals() override { Note("FlipVisuals"); }
    void ResetBot() override { Note("ResetBot"); }
    void StartTheGame() override { Note("StartTheGame"); }
    void LinkVisualsToCurrentState(bool isLast) override {
        Note(isLast ? "LinkVisualsToCurrentState true" : "LinkVisualsToCurrentState false");
    }
    void GameStarted() override { Note("GameStarted"); }
    void SetSpawnAnims() override { Note("SetSpawnAnims"); }
    void ActivateLateGame() override { Note("ActivateLateGame"); }
    void TutorialGameSet() override { Note("TutorialGameSet"); }
    float WaitTillHelp() override { return 3.6f; }
    void GetHelpersAfter(float seconds) override { Note("GetHelpersAfter " + Seconds(seconds)); }
    void StartBotMove() override { Note("StartBotMove"); }

    std::map<int32_t, LevelBoard> levels;
    std::optional<std::string> room;
    bool master = true;
    bool resumes = false;
    std::function<void(Grid&)> onResume;
    std::string generatorAtRuleText;  // the generator's state when the rule text was set

private:
    // std::to_string writes six decimals, so the trailing zeros are cut: 0.2f gives "0.200000",
    // whose last character other than '0' is the 2, leaving "0.2". A whole number would keep its
    // point, as in "3.".
    static std::string Seconds(float seconds) {
        std::string text = std::to_string(seconds);
        return text.substr(0, text.find_last_not_of('0') + 1);
    }
    void Note(std::string step) { steps_.push_back(std::move(step)); }
    // Samples the shared generator before noting the step. Each further call overwrites the
    // sample, so generatorAtRuleText holds the state at the latest rule-text or level step. The
    // generator must be wired by then, since the instance is dereferenced.
    void Seeded(std::string step) {
        generatorAtRuleText = RandomGenerator::instance->GetStateAsString();
        Note(std::move(step));
    }
    Steps& steps_;
};

// The match as the set-up reads it.
class SetupMatch final : public CountingMatch {
public:
    // The three answers are read from plain fields at each call, so a test can change them until
    // the set-up asks. The defaults describe player 1, offline, wanting a 9 x 9 board.
    bool IsOnline() override { return online; }
    int32_t OwnPlayerType() override { return own; }
    int32_t WantedGridSize() override { return wanted; }
    bool online = false;
    int32_t own = 1;
    int32_t wanted = 9;
};

// A platform random source that notes each request and answers scripted integers first.
class NotingRandom final : public PlatformRandom {
public:
    // Passes the seed on as well as noting it, so unscripted draws after this call really depend
    // on the seed under test.
    void InitState(int32_t seed) override {
        calls.push_back("InitState " + std::to_string(seed));
        source_.InitState(seed);
    }
    // Scripted integers are handed out in order and are not checked against the bounds. They leave
    // source_ untouched, so a scripted draw does not shift the later unscripted ones. The request
    // is noted in both cases.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        calls.push_back("Range " + std::to_string(minInclusive) + " " + std::to_string(maxExclusive));
        if (ints.empty()) return source_.Range(minInclusive, maxExclusive);
        const int32_t value = ints.front();
        ints.erase(ints.begin());
        return value;
    }
    // Left out of calls, so indexes into that list count just the seedings and the integer draws.
    float RangeFloat(float minInclusive, float maxInclusive) override {
        return source_.RangeFloat(minInclusive, maxInclusive);
    }
    std::vector<std::string> calls;
    std::vector<int32_t> ints;

private:
    SeededPlatformRandom source_{5};
};

// A tutorial board with no run of three in its table.
class TutorialTable final : public BoardTutorial {
public:
    // One step in x changes the colour by 1 and one step in y by 2, both modulo 5, so even two
    // neighbours never match. The set-up thus finds nothing to explode, and cell (1, 1) keeps its
    // table colour 1 + 3 % 5 = 4.
    int32_t BlockColor(int32_t x, int32_t y) override { return 1 + (x + 2 * y) % 5; }
};

// An all-grey 7 x 7 layout block.
std::string SevenBy7() {
    std::string block;
    for (int i = 0; i < 7; ++i) block += ".......\n";
    return block;
}

// Wires recording doubles around the live board, so that a whole set-up can be compared as one
// ordered list of strings. The members are passed by pointer and therefore have to live as long as
// the board may use them.
class GameSetupTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Three layouts of advantage 0 to pick from.
        const std::string layout = SevenBy7() + "\n";
        // The number of copies matters: a pick among three is drawn as "Range 0 3", with the upper
        // end excluded, and the room test expects exactly that request.
        layouts.InitAndLoad(layout + layout + layout);
        // Replaces just the parts named here. Tests that rewire again later rely on the other
        // parts staying connected, for example on this log still receiving the errors.
        Rewire([&](SceneParts& parts) {
            parts.layouts = &layouts;
            parts.match = &match;
            parts.tutorial = &tutorialTable;
            parts.setup = &setup;
            parts.log = &log;
            parts.random = &random;
        });
    }
    // The steps from the first that is `first` on; none when no step is.
    Steps From(std::string_view first) const {
        // Compares whole step texts and starts at the first match. An absent step gives an empty
        // list, so callers that index the result check its size first.
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i] == first) return Steps(steps.begin() + static_cast<long>(i), steps.end());
        return {};
    }

    // Declared ahead of log and setup, which hold references to it, so it is built before them and
    // destroyed after them.
    Steps steps;
    StepLog log{steps};
    RecordingSetup setup{steps};
    SetupMatch match;
    TutorialTable tutorialTable;
    NotingRandom random;
    TileFormats layouts;
};

TEST_F(GameSetupTest, TutorialStepsInOrder) {
    board->tutorial = true;
    // Scripts the answer to the first integer draw, which is the offline seed. The value has to
    // show up again in the generator's state below.
    random.ints = {20000};
    ASSERT_TRUE(board->GameSetup(false, -1));
    // The two words of the first line are the online argument and the match's own IsOnline answer.
    // Here both are false; the other tests cover the remaining three pairs.
    EXPECT_EQ(steps, (Steps{"log False False", "PreGameSetup offline", "SetBotSearch short 1", "HideRuleText",
                            "LoadUpGameVisuals 5x3", "ResumeOrStartFresh offline", "SetUpVisualEvent",
                            "ResetBot", "StartTheGame", "LinkVisualsToCurrentState false", "GameStarted",
                            "SetSpawnAnims", "TutorialGameSet"}));
    EXPECT_EQ(random.calls.front(), "Range 12345 56789");
    // The sample is taken at HideRuleText, before the board is filled, so it shows the fresh seed
    // with no block drawn yet.
    EXPECT_EQ(setup.generatorAtRuleText, "20000,20000,0,");
    EXPECT_EQ(Grid::viewLayout.sideOffset, 0.53f);
    EXPECT_EQ(board->Block(1, 1).colorType, tutorialTable.BlockColor(1, 1));
    EXPECT_EQ(board->adventureIndex, -1);
    EXPECT_EQ(board->ruleSet, -1);
}

TEST_F(GameSetupTest, AdventureStartsAfterItsDelayWithTheLevelsBoardAndRules) {
    // The first two values are the width and height and the last is the rule set, which the
    // expected steps repeat as 8x8 and "ruleSet 5".
    setup.levels[3] = LevelBoard{8, 8, 0, 5};
    match.online = true;  // a filler match is still set: it is reset first
    board->turn = 2;
    // The first call only delays: nothing of the board changes yet.
    ASSERT_TRUE(board->GameSetup(false, 3));
    EXPECT_EQ(steps, (Steps{"DelayGame 0.2"}));
    EXPECT_EQ(board->tobeAdventure, 3);
    EXPECT_EQ(Grid::width, 9);
    EXPECT_EQ(board->turn, 2);

    // Stands in for the timer running out. The waiting level comes from tobeAdventure, which goes
    // back to -1 so that a second timer would find nothing to start.
    board->GameDelayedSetup();
    // The slice drops the earlier DelayGame step. SetBotSearch appears twice because the short
    // search is set for every match first and the level start then replaces it with the full one.
    // HideLevelPopup closes the list and belongs to the delayed path: a direct GameSetup call ends
    // with its first action instead.
    EXPECT_EQ(From("log False True"),
              (Steps{"log False True", "ResetGame", "PreGameSetup offline", "SetBotSearch short 1",
                     "SetUpLevel 3 ruleSet 5", "SetBotSearch full 2", "LoadUpGameVisuals 8x8",
                     "ResumeOrStartFresh offline", "SetUpVisualEvent", "ResetBot", "StartTheGame",
                     "LinkVisualsToCurrentState false", "GameStarted", "SetSpawnAnims",
                     "log Getting helpers...", "GetHelpersAfter 3.6", "HideLevelPopup"}));
    EXPECT_EQ(board->tobeAdventure, -1);
    EXPECT_EQ(board->adventureIndex, 3);
    EXPECT_EQ(board->ruleSet, 5);
    EXPECT_EQ(board->turn, 1);
    EXPECT_EQ(Grid::viewLayout.sideOffset, 0.31f);
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y) EXPECT_LE(board->Block(x, y).colorType, 4);
    EXPECT_FALSE(board->CheckIfCombosExist());
}

TEST_F(GameSetupTest, OnlineInARoomSeedsBothSourcesFromTheRoomName) {
    setup.room = "Room1";
    setup.master = false;  // the second player sees the board mirrored
    match.wanted = 7;
    ASSERT_TRUE(board->GameSetup(true, -1));
    // The character codes add up to 82 + 111 + 111 + 109 + 49 = 462, so the log reads "seed 462"
    // and the generator's state "462,462,0,".
    const int64_t seed = 'R' + 'o' + 'o' + 'm' + '1';
    EXPECT_EQ(steps,
              (Steps{"log True False", "PreGameSetup online", "SetBotSearch short 1",
                     "log seed " + std::to_string(seed), "ClearRuleText", "LoadUpGameVisuals 7x7",
                     "ResumeOrStartFresh online", "SetUpVisualEvent", "FlipVisuals", "ResetBot",
                     "StartTheGame", "LinkVisualsToCurrentState false", "GameStarted", "SetSpawnAnims"}));
    EXPECT_EQ(setup.generatorAtRuleText, std::to_string(seed) + "," + std::to_string(seed) + ",0,");
    // The layout pick is the first draw after the platform source is seeded with the room seed.
    ASSERT_GE(random.calls.size(), 2u);
    // The order is the point here. Two players in one room can only get the same layout if the
    // platform source is seeded before the layout is drawn from it.
    EXPECT_EQ(random.calls[0], "InitState " + std::to_string(seed));
    EXPECT_EQ(random.calls[1], "Range 0 3");
    EXPECT_EQ(Grid::viewLayout.sideOffset, 0.36f);
}

TEST_F(GameSetupTest, OnlineOutsideARoomDrawsTheFillerSeed) {
    match.online = true;
    // Lies inside the requested range of 64513 to 123423, the upper bound being excluded. With no
    // room name set, this draw is the only origin of the seed.
    random.ints = {70000};
    ASSERT_TRUE(board->GameSetup(true, -1));
    EXPECT_EQ(steps, (Steps{"log True True", "PreGameSetup online", "SetBotSearch short 1", "log seed 70000",
                            "ClearRuleText", "LoadUpGameVisuals 9x9", "ResumeOrStartFresh online",
                            "SetUpVisualEvent", "ResetBot", "StartTheGame", "LinkVisualsToCurrentState false",
                            "GameStarted", "SetSpawnAnims"}));
    EXPECT_EQ(random.calls.front(), "Range 64513 123424");
    // The platform source takes the drawn seed too, so the match replays from the seed alone.
    ASSERT_GE(random.calls.size(), 2u);
    EXPECT_EQ(random.calls[1], "InitState 70000");
    EXPECT_EQ(setup.generatorAtRuleText, "70000,70000,0,");
}

TEST_F(GameSetupTest, RoomSeedSumsTheUtf16CodeUnitsOfTheName) {
    // The expected values are sums of 16-bit units, not of bytes or code points. "abc" gives 97 +
    // 98 + 99 = 294, the three-byte sign gives the single unit 8364, and the surrogate pair gives
    // 55357 + 56832 = 112189. Broken input still yields a number: 'a' plus one replacement is 97 +
    // 65533 = 65630.
    const std::vector<std::pair<std::string, int64_t>> cases{
        {"", 0},
        {"abc", 'a' + 'b' + 'c'},
        {"\xC3\xA9", 0xE9},                     // one unit
        {"\xE2\x82\xAC", 0x20AC},               // one unit from three bytes
        {"\xF0\x9F\x98\x80", 0xD83D + 0xDE00},  // a surrogate pair
        {"a\xFF", 'a' + 0xFFFD},                // a broken byte reads as the replacement
        {"\xE2\x82", 0xFFFD + 0xFFFD},          // so does each byte of a cut sequence
    };
    for (const auto& [name, sum] : cases) EXPECT_EQ(Grid::RoomSeed(name), sum) << name;
}

TEST_F(GameSetupTest, CampaignBoardsNeedNotBeSquare) {
    setup.levels[4] = LevelBoard{6, 8, 0, -1};
    board->tobeAdventure = 4;  // past its delay
    // Because tobeAdventure already names this level, the call runs the set-up at once instead of
    // asking for a delay.
    ASSERT_TRUE(board->GameSetup(false, 4));
    EXPECT_EQ(Grid::width, 6);
    EXPECT_EQ(Grid::heigth, 8);
    EXPECT_TRUE(board->HasArrays());
    // A set drops duplicates, so its size reaches 6 * 8 = 48 only if no two cells share an id.
    std::set<int32_t> ids;
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 8; ++y) ids.insert(board->Block(x, y).id);
    EXPECT_EQ(ids.size(), 48u);
    EXPECT_EQ(board->DarkCount(), 48);
    EXPECT_FALSE(board->CheckIfCombosExist());
    // The same offset as for a 6 x 6 board, so with 6 columns and 8 rows it is the width that
    // decides.
    EXPECT_EQ(Grid::viewLayout.sideOffset, 0.43f);
    // The uneven size is reported but does not stop the set-up, which returned true above.
    EXPECT_TRUE(log.HasError("Width and height not the same"));
}

TEST_F(GameSetupTest, ResumedLateGameShowsTheLateGameLook) {
    setup.levels[1] = LevelBoard{6, 6, 0, -1};
    board->tobeAdventure = 1;
    setup.resumes = true;
    // Covers the board with player 1's tiles, leaving no grey. This happens inside the resume
    // step, so emptysExist has to be worked out again after it.
    setup.onResume = [](Grid& resumed) { std::fill(resumed.tileTypes.begin(), resumed.tileTypes.end(), 1); };
    ASSERT_TRUE(board->GameSetup(false, 1));
    EXPECT_FALSE(board->emptysExist);
    // Once for the resume, once with the start of the match.
    const Steps after = From("ResumeOrStartFresh offline");
    ASSERT_GE(after.size(), 2u);
    // Index 0 is the resume step itself, so this is the call made directly after it.
    EXPECT_EQ(after[1], "ActivateLateGame");
    EXPECT_EQ(std::count(after.begin(), after.end(), "ActivateLateGame"), 2);
    const auto spawn = std::find(after.begin(), after.end(), "SetSpawnAnims");
    ASSERT_NE(spawn, after.end());
    EXPECT_EQ(*(spawn + 1), "ActivateLateGame");
}

TEST_F(GameSetupTest, FirstActionIsHintsOrTheComputersHeadStart) {
    struct Case {
        const char* name;
        bool online;
        int32_t level;
        int32_t freeMoves;
        int32_t turn;
        const char* action;  // the last step, or "" for none
    };
    // The level numbers start at 0, so index 9 is the tenth level and the last with hints, and
    // index 10 gets none. The computer moves first only when it is player 2's turn and free moves
    // remain: 2 with turn 2 starts it, 0 with turn 2 does nothing, and -3 on turn 1 counts as none
    // left.
    const std::vector<Case> cases{
        {"first level", false, 0, 0, 1, "GetHelpersAfter 3.6"},
        {"tenth level", false, 9, 0, 1, "GetHelpersAfter 3.6"},
        {"later level", false, 10, 0, 1, ""},
        {"free moves used up", false, 2, -3, 1, "GetHelpersAfter 3.6"},
        {"head start", false, 2, 2, 2, "StartBotMove"},
        {"other player to move", false, 2, 0, 2, ""},
        {"online", true, -1, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        if (c.level >= 0) setup.levels[c.level] = LevelBoard{6, 6, 0, -1};
        // Matching the level about to start skips the delay, and the online case gets -1, meaning
        // no level waits.
        board->tobeAdventure = c.level;
        // Sets the values during the resume step because the set-up puts turn back to 1 earlier
        // on, which would wipe out a turn assigned before the call.
        setup.onResume = [&](Grid& started) {
            match.freeMoves = c.freeMoves;
            started.turn = c.turn;
        };
        ASSERT_TRUE(board->GameSetup(c.online, c.level));
        const std::string action = std::string(c.action);
        // With no first action, the last step is SetSpawnAnims, which comes just before the place
        // where an action would be noted.
        EXPECT_EQ(steps.back(), action.empty() ? "SetSpawnAnims" : action);
        // rfind with position 0 tests for a prefix, so the helper line must be logged in the hint
        // cases and be absent from the others, including the empty action.
        EXPECT_EQ(log.Has("Getting helpers..."), action.rfind("GetHelpers", 0) == 0);
        log.lines.clear();
    }
}

TEST_F(GameSetupTest, DelayedStartWithNothingWaitingStartsNothing) {
    board->GameDelayedSetup();
    // The single step is the error line, which StepLog also adds to the list.
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_TRUE(log.HasError("no level waiting"));
}

TEST_F(GameSetupTest, MissingLevelRecordRefusesBeforeAnythingChanges) {
    // Builds a known board first, so that its size and a block's full text can be compared after
    // both refusals.
    board->SetUpBoard(6, 4321, 0);
    const std::string before = board->Block(0, 0).GetAsString();
    steps.clear();
    EXPECT_FALSE(board->GameSetup(false, 42));
    EXPECT_EQ(board->tobeAdventure, -1);
    // Nor when the level goes missing during its delay.
    setup.levels[42] = LevelBoard{8, 8, 0, -1};
    // Succeeds because the record exists at this moment and the call merely starts the delay. The
    // record is then removed before the delayed half looks it up again.
    ASSERT_TRUE(board->GameSetup(false, 42));
    setup.levels.clear();
    board->GameDelayedSetup();
    EXPECT_EQ(board->tobeAdventure, -1);
    EXPECT_EQ(Grid::width, 6);
    EXPECT_EQ(board->Block(0, 0).GetAsString(), before);
    EXPECT_EQ(std::count(log.errors.begin(), log.errors.end(),
                         "Match set-up refused: adventure level 42 has no record"),
              2);
    // The list can't be expected to be empty, since it holds the DelayGame request and the errors.
    // No "log " step means that both refusals came before the set-up's opening log line.
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [](const std::string& step) { return step.rfind("log ", 0) == 0; }),
              0);
}

// Without the shared generator every block would be colour 1 and the set-up
// cascade would never end; without a platform random source every rule-set
// surprise and layout pick would come out the same. Both refuse at once.
TEST_F(GameSetupTest, SetUpWithoutItsServicesRefusesWithTheReason) {
    struct Case {
        const char* name;
        bool generator;
        bool random;
        const char* reason;
    };
    // Each case removes one service and restores the other, so the reason logged can be tied to
    // the one that is absent.
    for (const Case& c : {Case{"no generator", false, true, "no shared board generator"},
                          Case{"no random source", true, false, "no platform random source"}}) {
        SCOPED_TRACE(c.name);
        log.errors.clear();
        steps.clear();
        Rewire([&](SceneParts& parts) {
            parts.generator = c.generator ? generator.get() : nullptr;
            parts.random = c.random ? static_cast<PlatformRandom*>(&random) : nullptr;
        });
        EXPECT_FALSE(board->GameSetup(true, -1));
        EXPECT_TRUE(log.HasError(c.reason));
        // The lower-level call has no return value to refuse with, so it throws where GameSetup
        // returns false. Together the two calls leave exactly two errors.
        EXPECT_THROW(board->SetUpBoard(6, 1, 0, CustomRules::kSquareBombs), std::runtime_error);
        EXPECT_EQ(log.errors.size(), 2u);
        // Counts whatever is not an error: neither a set-up call nor an ordinary log line may come
        // before the refusal.
        EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                                [](const std::string& step) { return step.rfind("error ", 0) != 0; }),
                  0);
    }
}

TEST_F(GameSetupTest, OnlyTheLiveBoardStartsAMatch) {
    Grid scratch{Grid::Scratch{}};
    // The refusal depends on the kind of board, not on its arguments, which would start a match on
    // the live one. The scratch board reports through the same wired log.
    EXPECT_FALSE(scratch.GameSetup(true, -1));
    EXPECT_TRUE(log.HasError("only the live board"));
}

}  // namespace
}  // namespace turfswap::test
