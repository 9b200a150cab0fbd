// The campaign's level data: a sound file reads into the records the match
// and the computer use; every kind of bad record is reported with the file
// and its entry, all of them at once; the shipped campaign passes and opens
// gently.
#include "meta/CampaignData.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

using nlohmann::json;

// Builds campaigns as JSON, changes chosen values and compares the problem lines that CampaignData
// collects. Good gives the sound campaign, with FivePosition filling in its prepared start, and
// ProblemsOf passes a changed copy through Read as text. Good parses its text anew on each call,
// so one case's change cannot reach the next. Map files are tested with real files in a
// TempFolder, and the last test loads the shipped campaign and its art from the folder the build
// names here.
const std::filesystem::path kAssets = TURFSWAP_TEST_ASSETS_DIR;

// A 5 x 5 start position in the saved-game text: checker colours, all grey, player 1 to move.
std::string FivePosition() {
    std::string cells, tiles;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) {
            // Cells are numbered with x as the outer step, so x = 1, y = 2 is number 7. Its colour
            // is (1 + 4) % 5 + 1 = 1, and its record reads "1,0,0,7,0,0,1,2". A step in x moves
            // the colour on by one and a step in y by two, modulo 5, so neighbours never share a
            // colour.
            const int id = x * 5 + y;
            cells += (id ? ";" : "") + std::to_string((x + 2 * y) % 5 + 1) + ",0,0," + std::to_string(id) +
                     ",0,0," + std::to_string(x) + "," + std::to_string(y);
            // One side of the + must be a std::string, since two C string literals cannot be
            // added.
            tiles += (id ? "," : "") + std::string("0");
        }
    // Colons part the sections, semicolons the cells and commas the values within them. The cell
    // section must hold 25 records to match a 5 x 5 board.
    return "1:30:1,2,3,:" + cells + ":" + tiles;
}

// One map of three levels, one of each kind of record: plain, a prepared start, a layout.
json Good() {
    // The records have to agree within themselves: rule set 3 needs a start position, rule set 6 a
    // tile layout, and the others may carry no additionalData. Start tiles are allowed only on 7 x
    // 7, which is why Meadow has that size. Tall's layout has six rows of five codes for gridX 5
    // and gridY 6.
    json campaign = json::parse(R"({
      "ruleTexts": ["Plain", "One", "Two", "Three;line two", "Four", "Five", "Six"],
      "opponents": ["Ann", "Bo"],
      "maps": [{"name": "Green", "price": 0, "backgrounds": ["", "b.svg"], "type1": 0, "amount1": 500,
                "type2": 5, "subType2": 4, "unlockReward": 50, "winReward": 40, "levels": [
        {"name": "Meadow", "difficulty": 1100, "botType": 1, "ruleSet": -1, "gridX": 7, "gridY": 7,
         "tileAdvantage": 2, "botAdvantage": 1, "matches": 2, "dumbBot": true},
        {"name": "Prepared", "difficulty": 500, "botType": 0, "ruleSet": 3, "gridX": 5, "gridY": 5,
         "matches": 1},
        {"name": "Tall", "difficulty": 1300, "botType": 0, "ruleSet": 6, "gridX": 5, "gridY": 6,
         "matches": 3, "additionalData": ["-----,.....,.....,.....,..+..,.+++."]}
      ]}]
    })");
    // The start position is made in code, so it is added after the parse. Without it, level 1
    // would be reported as lacking one.
    campaign["maps"][0]["levels"][1]["additionalData"] = json::array({FivePosition()});
    return campaign;
}

// Here "levels.json" is only the label put in front of each problem; the text comes from memory.
// The campaign that Read returns is dropped, since only the problems matter.
std::vector<std::string> ProblemsOf(const json& campaign) {
    std::vector<std::string> problems;
    CampaignData::Read(campaign.dump(), "levels.json", problems);
    return problems;
}

TEST(CampaignData, SoundFileReadsIntoTheRecords) {
    std::vector<std::string> problems;
    CampaignData campaign = CampaignData::Read(Good().dump(), "levels.json", problems);
    // ASSERT stops the test here, because the checks below would mean little on a campaign that
    // did not read cleanly.
    ASSERT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(campaign.LevelCount(), 3);

    const std::optional<LevelBoard> board = campaign.Board(0);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->gridX, 7);
    EXPECT_EQ(board->tileAdvantage, 2);
    EXPECT_EQ(board->ruleSet, -1);
    EXPECT_EQ(campaign.BotAdvantage(0), 1);
    EXPECT_EQ(campaign.Name(0), "Meadow");
    EXPECT_EQ(campaign.Matches(2), 3);
    // Level 0 has botType 1, which is an index into opponents counted from 0, so the name is the
    // second one.
    EXPECT_EQ(campaign.OpponentName(campaign.BotType(0)), "Bo");
    // The ';' comes back as stored; turning it into a line break is left to whoever shows the
    // text.
    EXPECT_EQ(campaign.RuleText(3), "Three;line two");
    EXPECT_EQ(campaign.RuleText(-1), "");
    EXPECT_EQ(campaign.FirstAdditionalData(1), FivePosition());
    EXPECT_EQ(campaign.FirstAdditionalData(0), "");
    const std::optional<BotLevelRecord> bot = campaign.LevelRecord(0);
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->difficulty, 1100);
    EXPECT_EQ(bot->botType, 1);
    EXPECT_TRUE(bot->dumbBot);

    // No such level: nothing, never a crash.
    EXPECT_FALSE(campaign.Board(3));
    // Levels run from 0 to 2 here, so 3 is one past the end and -1 one before the start. A lookup
    // out of range gives an empty optional or an empty text, and callers have to check for that.
    EXPECT_FALSE(campaign.LevelRecord(-1));
    EXPECT_EQ(campaign.Name(9), "");
    EXPECT_EQ(campaign.OpponentName(7), "");
}

TEST(CampaignData, EveryBadRecordIsNamedWithItsFileAndEntry) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        // Compared over its own length only, so an entry may leave out the tail, as the fractional
        // difficulty does with the value found.
        std::string problem;  // the whole line, or its start up to the message
    };
    // Each change breaks one rule of a campaign that is otherwise sound. Ranges in the messages
    // include both ends. The one for botType follows from the data: two opponents give 0..1, so 2
    // is refused. Checks across fields are covered too, such as 25 stored cells against the 36 of
    // a 6 x 6 board.
    const std::vector<Case> cases = {
        {"grid too wide", [](json& c) { c["maps"][0]["levels"][0]["gridX"] = 12; },
         "levels.json: maps[0].levels[0].gridX: must be 5..9, not 12"},
        {"grid too small", [](json& c) { c["maps"][0]["levels"][0]["gridY"] = 4; },
         "levels.json: maps[0].levels[0].gridY: must be 5..9, not 4"},
        {"grid not a number", [](json& c) { c["maps"][0]["levels"][0]["gridX"] = "7"; },
         "levels.json: maps[0].levels[0].gridX: must be a whole number, not \"7\""},
        {"rule set unknown", [](json& c) { c["maps"][0]["levels"][0]["ruleSet"] = 7; },
         "levels.json: maps[0].levels[0].ruleSet: must be -1..6, not 7"},
        {"difficulty too high", [](json& c) { c["maps"][0]["levels"][2]["difficulty"] = 2600; },
         "levels.json: maps[0].levels[2].difficulty: must be 0..2500, not 2600"},
        {"difficulty fractional", [](json& c) { c["maps"][0]["levels"][2]["difficulty"] = 1200.5; },
         "levels.json: maps[0].levels[2].difficulty: must be a whole number"},
        {"no wins to complete", [](json& c) { c["maps"][0]["levels"][0]["matches"] = 0; },
         "levels.json: maps[0].levels[0].matches: must be 1..99, not 0"},
        {"opponent unknown", [](json& c) { c["maps"][0]["levels"][0]["botType"] = 2; },
         "levels.json: maps[0].levels[0].botType: must be 0..1, not 2"},
        {"name missing", [](json& c) { c["maps"][0]["levels"][1].erase("name"); },
         "levels.json: maps[0].levels[1].name: missing"},
        {"name empty", [](json& c) { c["maps"][0]["levels"][1]["name"] = ""; },
         "levels.json: maps[0].levels[1].name: is empty"},
        {"typo in a key", [](json& c) { c["maps"][0]["levels"][0]["gridx"] = 7; },
         "levels.json: maps[0].levels[0].gridx: unknown key"},
        {"flag not a flag", [](json& c) { c["maps"][0]["levels"][0]["dumbBot"] = 1; },
         "levels.json: maps[0].levels[0].dumbBot: must be true or false, not 1"},
        {"free moves negative", [](json& c) { c["maps"][0]["levels"][0]["botAdvantage"] = -1; },
         "levels.json: maps[0].levels[0].botAdvantage: must be 0..20, not -1"},
        {"icon not art", [](json& c) { c["maps"][0]["levels"][0]["titleIconSprite"] = "icon.png"; },
         "levels.json: maps[0].levels[0].titleIconSprite: must name an .svg file"},
        {"record not an object", [](json& c) { c["maps"][0]["levels"][1] = 5; },
         "levels.json: maps[0].levels[1]: must be an object"},
        {"board not square", [](json& c) { c["maps"][0]["levels"][0]["gridY"] = 8; },
         "levels.json: maps[0].levels[0].gridY: a board of 7 x 8 is not square"},
        {"head start off the layout size", [](json& c) { c["maps"][0]["levels"][1]["tileAdvantage"] = 1; },
         "levels.json: maps[0].levels[1].tileAdvantage: start tiles come from the layout library only on 7 x "
         "7"},
        {"layout missing", [](json& c) { c["maps"][0]["levels"][2].erase("additionalData"); },
         "levels.json: maps[0].levels[2].additionalData: rule set 6 needs a tile layout"},
        {"layout one row short",
         [](json& c) { c["maps"][0]["levels"][2]["additionalData"][0] = "-----,.....,.....,.....,.+++."; },
         "levels.json: maps[0].levels[2].additionalData[0]: the layout has 5 rows, the board 6"},
        {"layout row too long",
         [](json& c) {
             // The first row has six codes on a board five wide. The message counts layout rows
             // from 1, while the indexes in the entry's path count from 0.
             c["maps"][0]["levels"][2]["additionalData"][0] = "------,.....,.....,.....,..+..,.+++.";
         },
         "levels.json: maps[0].levels[2].additionalData[0]: row 1 of the layout has 6 cells"},
        {"layout with a stray code",
         [](json& c) {
             // The 'x' stands in the third row, and the row lengths and row count stay right, so
             // only the unknown code can be reported.
             c["maps"][0]["levels"][2]["additionalData"][0] = "-----,.....,..x..,.....,..+..,.+++.";
         },
         "levels.json: maps[0].levels[2].additionalData[0]: row 3 of the layout holds 'x'"},
        {"start position for another board",
         [](json& c) { c["maps"][0]["levels"][1]["gridX"] = c["maps"][0]["levels"][1]["gridY"] = 6; },
         "levels.json: maps[0].levels[1].additionalData[0]: the start position 25 cells for a board of 36"},
        {"start position missing", [](json& c) { c["maps"][0]["levels"][1].erase("additionalData"); },
         "levels.json: maps[0].levels[1].additionalData: rule set 3 needs a start position"},
        {"data nobody reads", [](json& c) { c["maps"][0]["levels"][0]["additionalData"] = {"x"}; },
         "levels.json: maps[0].levels[0].additionalData: only rule sets 3 and 6 read it"},
        {"a rule text short", [](json& c) { c["ruleTexts"].erase(6); },
         "levels.json: ruleTexts: must hold 7 texts"},
        {"a rule text empty", [](json& c) { c["ruleTexts"][2] = ""; }, "levels.json: ruleTexts[2]: is empty"},
        {"no opponents", [](json& c) { c["opponents"] = json::array(); },
         "levels.json: opponents: must name at least one opponent"},
        {"no levels", [](json& c) { c["maps"][0]["levels"] = json::array(); },
         "levels.json: maps[0].levels: must be a list of at least one level"},
        {"no maps", [](json& c) { c["maps"] = json::array(); },
         "levels.json: maps: must be a list of at least one map"},
        {"unknown section", [](json& c) { c["levels"] = json::array(); }, "levels.json: levels: unknown key"},
        {"map price negative", [](json& c) { c["maps"][0]["price"] = -5; },
         "levels.json: maps[0].price: must be 0..1000000, not -5"},
        {"map reward missing", [](json& c) { c["maps"][0].erase("winReward"); },
         "levels.json: maps[0].winReward: missing"},
        {"map item type unknown", [](json& c) { c["maps"][0]["type2"] = 6; },
         "levels.json: maps[0].type2: must be 0..5, not 6"},
        {"map name empty", [](json& c) { c["maps"][0]["name"] = ""; },
         "levels.json: maps[0].name: must be a text that is not empty"},
        {"background not art", [](json& c) { c["maps"][0]["backgrounds"][1] = "sky.png"; },
         "levels.json: maps[0].backgrounds[1]: must name an .svg file"},
        {"map file missing", [](json& c) { c["maps"][0] = "nowhere.json"; },
         "levels.json: maps[0]: no map file \"nowhere.json\""},
    };
    for (const Case& c : cases) {
        json campaign = Good();
        c.change(campaign);
        const std::vector<std::string> problems = ProblemsOf(campaign);
        // Leaves the whole test, not just this case, since front() on an empty vector is
        // undefined.
        ASSERT_FALSE(problems.empty()) << c.what;
        // Only the first problem is compared, so a change that brings further problems with it
        // still passes. The order in which the reader reports therefore matters to this table.
        EXPECT_EQ(problems.front().substr(0, c.problem.size()), c.problem)
            << c.what << ": " << problems.front();
    }
    // A top level that is not an object gets one message of its own rather than one for each
    // missing section.
    EXPECT_EQ(ProblemsOf(json::parse("[1, 2]")).front(),
              "levels.json: campaign: must be an object with ruleTexts, opponents and maps");
    EXPECT_EQ(ProblemsOf(json::parse("{}")).size(), 3u);  // each of the three sections is missing
}

TEST(CampaignData, LevelsAreNumberedAcrossMapsAndAMapFileNamesItsOwnEntries) {
    TempFolder folder;
    json first = Good()["maps"][0];
    json second = first;
    second["name"] = "Blue";
    // Both levels are copies of Meadow, which needs no additionalData, so the width set below is
    // the only fault.
    second["levels"] = json::array({first["levels"][0], first["levels"][0]});
    second["levels"][1]["gridX"] = 12;  // the one bad record, in the second map's file
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // ReadFile opens it.
    std::ofstream(folder.path() / "blue.json") << second.dump();
    json campaign = Good();
    // An entry of maps is either the map itself or the name of a file. The bare name here is found
    // in the campaign file's own folder.
    campaign["maps"] = json::array({first, "blue.json"});
    const std::string file = (folder.path() / "campaign.json").string();
    std::ofstream(file) << campaign.dump();

    std::vector<std::string> problems;
    CampaignData::ReadFile(file, problems);
    ASSERT_EQ(problems.size(), 1u);
    // A problem inside a map file carries that file's path, and its entry starts at levels[1],
    // without the maps[1] in front.
    EXPECT_EQ(problems.front(),
              (folder.path() / "blue.json").string() + ": levels[1].gridX: must be 5..9, not 12");

    second["levels"][1]["gridX"] = 7;
    std::ofstream(folder.path() / "blue.json") << second.dump();
    // Emptied so that the check below speaks for the second read alone.
    problems.clear();
    const CampaignData read = CampaignData::ReadFile(file, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(read.Maps().size(), 2u);
    // Three levels in the first map and two in the second, numbered 0 to 4 without a gap.
    ASSERT_EQ(read.LevelCount(), 5);
    EXPECT_EQ(read.Maps()[1].name, "Blue");
    EXPECT_EQ(read.Maps()[0].backgrounds, (std::vector<std::string>{"", "b.svg"}));
    EXPECT_EQ(read.Maps()[0].winReward, 40);
    struct Case {
        int32_t level, map;
    };
    // Levels 2 and 3 lie on either side of the border between the maps. Numbers outside the
    // campaign go to the nearest end: -3 to map 0 and 9 to map 1.
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{9, 1}})
        EXPECT_EQ(read.MapOfLevel(c.level), c.map) << "level " << c.level;
    EXPECT_EQ(read.FirstLevelOfMap(1), 3);
    EXPECT_EQ(read.Name(3), "Meadow") << "the second map's first level is level 3";
}

TEST(CampaignData, ReportsEveryProblemNotJustTheFirst) {
    json campaign = Good();
    // A width of 3 also makes the board unsquare and takes it off the 7 x 7 that start tiles need.
    // The count of three below shows that a grid already out of range does not raise these as
    // well.
    campaign["maps"][0]["levels"][0]["gridX"] = 3;
    campaign["maps"][0]["levels"][2]["matches"] = -1;
    campaign["maps"][0]["levels"][2]["difficulty"] = -5;
    const std::vector<std::string> problems = ProblemsOf(campaign);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("levels[0].gridX"), std::string::npos);
    // Problems come in the reader's order, not in the order of the changes: level by level, and
    // difficulty before matches within a level.
    EXPECT_NE(problems[1].find("levels[2].difficulty"), std::string::npos);
    EXPECT_NE(problems[2].find("levels[2].matches"), std::string::npos);
}

TEST(CampaignData, BrokenFileIsRefusedWithItsName) {
    std::vector<std::string> problems;
    // The text breaks off inside the list, so there are no records to check and the parser's own
    // error is the single problem.
    CampaignData::Read("{\"maps\": [", "levels.json", problems);
    ASSERT_EQ(problems.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    // The rest is the parser's wording and is left open.
    EXPECT_EQ(problems.front().rfind("levels.json: json: ", 0), 0u) << problems.front();
    // Load reports failure by throwing, unlike Read and ReadFile, which fill the caller's list.
    EXPECT_THROW(CampaignData::Load(kAssets / "levels" / "no_such_file.json"), std::runtime_error);
}

TEST(CampaignData, ShippedCampaignPassesAndOpensGently) {
    const CampaignData campaign = CampaignData::Load(kAssets / "levels" / "campaign.json", kAssets / "art");
    ASSERT_GE(campaign.LevelCount(), 8);
    // Level returns a pointer; the ASSERT on the level count above makes sure that there is a
    // level 0 behind it.
    const AdventureData& first = *campaign.Level(0);
    EXPECT_TRUE(first.gridX == first.gridY && (first.gridX == 6 || first.gridX == 7)) << first.gridX;
    EXPECT_EQ(first.ruleSet, -1);
    EXPECT_EQ(first.botAdvantage, 0);
    // The dumbBot flag counts as 400 points off: a flagged level may go up to 1500 here, one
    // without the flag only to 1100.
    EXPECT_LE(first.difficulty - (first.dumbBot ? 400 : 0), 1100) << "level 0's computer must be weak";
    // Boards grow towards 9 x 9, and every rule set a level uses has its text.
    EXPECT_EQ(campaign.Levels().back().gridX, 9);
    for (const AdventureData& level : campaign.Levels()) {
        // A level with rule set -1 has no rule text, so it is left out of the check.
        if (level.ruleSet >= 0) {
            EXPECT_FALSE(campaign.RuleText(level.ruleSet).empty()) << level.name;
        }
    }
    // At least four maps of ten levels or more, boards rising to 9 x 9, every rule set in play.
    ASSERT_GE(campaign.Maps().size(), 4u);
    std::set<int32_t> ruleSets;
    int32_t before = 0;
    for (const MapData& map : campaign.Maps()) {
        EXPECT_GE(map.adventureDatas.size(), 10u) << map.name;
        int32_t grid = 0;
        for (const AdventureData& level : map.adventureDatas) {
            // A board counts by its shorter side, so 5 x 6 counts as 5, and a map by its largest
            // board.
            grid = std::max(grid, std::min(level.gridX, level.gridY));
            // Rule sets -1 and 0 are left out, so the set can be compared with exactly 1 to 6
            // after the loop.
            if (level.ruleSet > 0) ruleSets.insert(level.ruleSet);
        }
        // Equal sizes pass, and the first map passes because before starts at 0. Only the largest
        // boards are compared, so a map may still open on a smaller one.
        EXPECT_LE(before, grid) << map.name << ": a map's boards are not smaller than the one before";
        before = grid;
    }
    EXPECT_EQ(ruleSets, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(campaign.Maps().front().price, 0) << "the first map is open from the start";
    // Every opponent a level names has a name to show.
    for (const AdventureData& level : campaign.Levels())
        EXPECT_FALSE(campaign.OpponentName(level.botType).empty()) << level.name;
    // An icon that is not in the art folder is refused.
    std::vector<std::string> problems;
    // Sound in every other respect, so the icon must be the only problem. Its name ends in .svg
    // and gets past the check on the ending; it is refused because the art folder passed to Read
    // has no such file.
    json shipped = json::parse(R"({"ruleTexts": ["a","b","c","d","e","f","g"], "opponents": ["A"],
      "maps": [{"name": "M", "price": 0, "type1": 0, "amount1": 0, "type2": 5, "subType2": 0, "unlockReward": 0,
                "winReward": 0, "levels": [{"name": "X", "titleIconSprite": "ui_nothing_here.svg", "difficulty": 1000,
                "botType": 0, "ruleSet": -1, "gridX": 6, "gridY": 6, "matches": 1}]}]})");
    CampaignData::Read(shipped.dump(), "levels.json", problems, kAssets / "art");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front(),
              "levels.json: maps[0].levels[0].titleIconSprite: no art file \"ui_nothing_here.svg\"");
}

}  // namespace
}  // namespace turfswap::test
