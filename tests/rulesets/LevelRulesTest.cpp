// Rule set 5 (four colours), rule set 3 (a prepared start position) and rule
// set 6 (the level's own start tiles, a computer that never moves).
#include "tests/rulesets/RuleSetFixture.h"
#include "tests/support/FakeOutlets.h"

#include <algorithm>
#include <map>

namespace turfswap::test {
namespace {

// Keeps each text it is asked to load and answers with `accepts`, so a test can choose a
// successful or a refused load without a real position being parsed.
class RecordingLoader final : public PositionLoader {
public:
    bool LoadStringGame(std::string_view text) override {
        texts.emplace_back(text);
        return accepts;
    }
    std::vector<std::string> texts;
    bool accepts = true;
};

class LevelRulesTest : public RuleSetTest {
protected:
    // The base SetUp runs first because it does its own rewiring for the log and the random
    // source; this one then adds the level table and the loader.
    void SetUp() override {
        RuleSetTest::SetUp();
        Rewire([&](SceneParts& parts) {
            parts.levels = &levels;
            parts.loader = &loader;
        });
    }
    // The highest colour on the board.
    int32_t HighestColor() const {
        // Starting at 0 means a board whose cells are all empty gives 0.
        int32_t highest = 0;
        for (int32_t x = 0; x < Grid::width; ++x)
            for (int32_t y = 0; y < Grid::heigth; ++y)
                highest = std::max(highest, board->Block(x, y).colorType);
        return highest;
    }
    LevelTable<> levels;
    RecordingLoader loader;
};

TEST_F(LevelRulesTest, OnlyRuleSetFivePlaysWithFourColours) {
    for (const auto& [ruleSet, colors] :
         std::map<int32_t, int32_t>{{-1, 5}, {0, 5}, {4, 5}, {5, 4}, {6, 5}}) {
        board->ruleSet = ruleSet;
        EXPECT_EQ(CustomRules::GetStartColorCount(*board), colors) << ruleSet;
    }
}

TEST_F(LevelRulesTest, FourColourStartBoardAndItsSetUpRefillsNeverHoldColourFive) {
    // The sizes are static members of Grid, not of one board, so they are set before CreateBlocks
    // and CreateTileGrid fill the board.
    Grid::width = Grid::heigth = 9;
    board->ruleSet = CustomRules::kFourColors;
    board->CreateBlocks();
    board->CreateTileGrid();
    // Equality asks for more than a ceiling: colour 4 has to be on the board as well as colour 5
    // being absent.
    EXPECT_EQ(HighestColor(), 4);
    board->ProcessBoardEvents(false, false, false);
    EXPECT_EQ(HighestColor(), 4);
}

TEST_F(LevelRulesTest, FourColourLateGameSweepsColourFourAndRefillsWithOneToThree) {
    // Pictures list the top row first, so the single 0 among the tiles is cell (0, 0). Swapping
    // (2, 0) with (3, 0) turns the bottom row 11312 into 11132, and that run of three covers the
    // grey cell.
    Draw(*board,
         {
             "12341",
             "34123",
             "41234",
             "23412",
             "11312",
         },
         {}, {"11111", "11111", "11111", "11111", "01111"});
    board->ruleSet = CustomRules::kFourColors;
    ASSERT_TRUE(board->MakeMove(2, 0, 3, 0));  // takes the last grey tile
    EXPECT_FALSE(board->emptysExist);
    // The drawn board held 4s far away from the run, so a highest colour of 3 shows that they were
    // swept and not refilled.
    EXPECT_EQ(HighestColor(), 3);
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y) EXPECT_GE(board->Block(x, y).colorType, 1);
}

TEST_F(LevelRulesTest, StartPositionRuleSetLoadsTheLevelsFirstDataString) {
    struct Case {
        int32_t ruleSet;
        int32_t level;
        bool loaderAccepts;
        size_t loads;
        size_t errors;
    };
    levels.data[4] = "1:30:1,1,0,:cells:tiles";
    // A refused text is still one load but adds an error; level 5 has no data, so nothing reaches
    // the loader and one error is logged; another rule set does neither.
    for (const Case& c :
         {Case{CustomRules::kStartPosition, 4, true, 1, 0}, Case{CustomRules::kStartPosition, 4, false, 1, 1},
          Case{CustomRules::kStartPosition, 5, true, 0, 1}, Case{CustomRules::kLockedTiles, 4, true, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.ruleSet << " level " << c.level);
        loader.texts.clear();
        loader.accepts = c.loaderAccepts;
        log.errors.clear();
        board->ruleSet = c.ruleSet;
        board->adventureIndex = c.level;
        CustomRules::CreatingOfflineGame(*board);
        EXPECT_EQ(loader.texts.size(), c.loads);
        if (c.loads) {
            EXPECT_EQ(loader.texts.front(), levels.data[4]);
        }
        EXPECT_EQ(log.errors.size(), c.errors);
    }
}

TEST_F(LevelRulesTest, StartLayoutRuleSetTakesTheLevelsTilesTopRowFirst) {
    Draw(*board, {"123", "231", "312"});
    // A plus lays tile 1, a minus tile 2 and a 0 tile 0, with commas between rows: "+-0" becomes
    // the top row 120.
    levels.data[0] = "+-0,0+0,--+";
    levels.data[1] = "+-,-+";
    board->adventureIndex = 0;
    board->ruleSet = CustomRules::kStartLayout;
    board->InitTiles(0);
    EXPECT_EQ(Tiles(*board), (Picture{"120", "010", "221"}));
    EXPECT_TRUE(log.errors.empty());

    // A layout of the wrong size lays what fits and says so.
    board->adventureIndex = 1;
    board->InitTiles(0);
    // Two rows of two cells on a 3 x 3 board line up with the bottom left corner: the top row and
    // the right column stay 0.
    EXPECT_EQ(Tiles(*board), (Picture{"000", "120", "210"}));
    EXPECT_EQ(log.errors.size(), 1u);

    // Without the rule set, or on a level without data, the normal start tiles are laid.
    for (const auto& [ruleSet, level] : std::map<int32_t, int32_t>{{-1, 0}, {CustomRules::kStartLayout, 7}}) {
        board->ruleSet = ruleSet;
        board->adventureIndex = level;
        board->InitTiles(0);
        EXPECT_EQ(Tiles(*board), (Picture{"000", "000", "000"})) << ruleSet << " " << level;
    }
}

TEST_F(LevelRulesTest, OnlyTheStartLayoutRuleSetSkipsTheComputersTurns) {
    // The range runs one past rule set 6 and starts at -1, the value these tests use for a board
    // without a special rule set.
    for (int32_t ruleSet = -1; ruleSet <= 7; ++ruleSet) {
        board->ruleSet = ruleSet;
        EXPECT_EQ(CustomRules::ComputerSkipsTurns(*board), ruleSet == CustomRules::kStartLayout) << ruleSet;
    }
}

}  // namespace
}  // namespace turfswap::test
