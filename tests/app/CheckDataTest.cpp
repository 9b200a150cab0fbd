// `turfswap --check-data` as a player's build runs it: on a copy of the game's
// data with one fault of each kind a screen can have, it fails and names every
// problem with its file and entry, not only the first.
#include "tests/support/ProcessRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace turfswap::test {
namespace {

// The tests copy the game's asset folder to a temporary place, damage the copy and run the real
// program on it with --check-data, then compare exit status and error text with the problems
// expected. SetUp makes the copy, Break edits it by way of ReadText, and Check runs the program.
// The copy belongs to one test's fixture object, so a fault does not reach the next test. Within a
// test the breaks pile up, so a single run has to report several problems together; only the sound
// test restores a file between two runs.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the first `from` in a data file by `to`; the fixture must still hold it.
void Break(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    // The whole text is read before the file is opened for writing below, because that opening
    // empties it.
    std::string text = ReadText(file);
    // Only the first match is changed, so `from` has to be long enough to single out the wanted
    // entry when its words occur more than once.
    const size_t at = text.find(from);
    // A fatal assertion returns from this function only. The calling test goes on, already marked
    // as failed, with this file unchanged.
    ASSERT_NE(at, std::string::npos) << file << " no longer holds " << from;
    text.replace(at, from.size(), to);
    // The stream is a temporary, closed at the end of the statement, so the new text is written
    // out before the program is started on it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class CheckData : public ::testing::Test {
protected:
    // Runs before each test body. The two settings go into this process's environment, which the
    // game inherits when it is started.
    void SetUp() override {
        // Headless: the art is rasterised without a display or a sound device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The last argument 1 replaces a value that is already set, so a developer's own driver
        // setting does not take effect here.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Without the recursive option the files in subfolders such as screens/gallery would not
        // be copied. The call creates the target folder, and it throws on an error, which fails
        // the test before its body runs.
        std::filesystem::copy(TURFSWAP_ASSETS, assets(), std::filesystem::copy_options::recursive);
    }
    // The same path is given to the program and used to build the expected messages, so the two
    // agree letter for letter.
    std::filesystem::path assets() const { return folder_.path() / "assets"; }
    ProcessResult Check() const {
        // The single quotes keep a folder path with spaces together as one argument. The empty
        // last argument is the input, which the check does not need.
        return ProcessRun::Run(TURFSWAP_GAME, "--check-data --assets '" + assets().string() + "'", "");
    }

private:
    // Built with the fixture object, so it exists by the time SetUp copies into it.
    TempFolder folder_;
};

// The baseline for the other tests: untouched data gives status 0, so a status of 1 elsewhere
// comes from the breaks made there.
TEST_F(CheckData, TheGamesOwnDataPasses) {
    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("All data files are valid"), std::string::npos) << result.out;
}

TEST_F(CheckData, EveryFaultOfAScreenIsNamedWithItsFileAndEntry) {
    const auto panel = assets() / "screens" / "gallery" / "panel.json";
    const auto header = assets() / "screens" / "gallery" / "header.json";
    // A bound object renamed away, an operation no controller declares, a prefab
    // that does not exist, and a bound text that became a sprite.
    Break(panel, "\"name\": \"ClickCount\"", "\"name\": \"ClickCounter\"");
    Break(panel, "\"Gallery.Bounce\"", "\"Gallery.Bouncy\"");
    // Prefab and name are matched together, because the prefab alone could match another button
    // that comes earlier in the file.
    Break(panel, "\"prefab\": \"Button\", \"name\": \"DisabledButton\"",
          "\"prefab\": \"Buton\", \"name\": \"DisabledButton\"");
    // The object itself stays and only its text part is exchanged, so the report must complain
    // about the missing label and not about a missing object.
    Break(header, "\"text\": {\"key\": \"gallery.waiting\", \"size\": 17, \"color\": \"#8FA3C0\"}",
          "\"sprite\": {\"image\": \"panel.svg\"}");

    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    // The file is the one the report names, which need not be the edited one: ClickCount is
    // renamed in panel.json, but the problem is expected under screens/gallery.json, with the full
    // path of the object.
    struct Expected {
        const char* file;
        const char* entry;
        const char* message;
    };
    for (const Expected& e : {
             Expected{"screens/gallery.json", "object \"Canvas/Panel/ClickCount\"", "no such object"},
             Expected{"screens/gallery/panel.json", "object \"Canvas/Panel/BounceButton\".button.onClick",
                      "\"Gallery.Bouncy\", which no screen controller declares"},
             Expected{"screens/gallery/panel.json", "object \"Canvas/Panel/DisabledButton\".prefab",
                      "no prefab named \"Buton\""},
             Expected{"screens/gallery/header.json", "object \"Canvas/Status\"", "has no TextLabel"},
         }) {
        // File, entry and the colon after each must stand together, so a message printed for the
        // wrong file or entry does not count.
        const std::string line = (assets() / e.file).string() + ": " + e.entry + ": ";
        const size_t at = result.err.find(line);
        // Fatal, because the arithmetic below needs a real position.
        ASSERT_NE(at, std::string::npos) << "missing " << line << "\n" << result.err;
        // Cuts out what follows the prefix on the same line. With the prefix at 100, 60 characters
        // long, and the line's end at 200, it takes 40 characters from 160. If no line end
        // follows, the count becomes huge and substr stops at the end of the text.
        const std::string rest =
            result.err.substr(at + line.size(), result.err.find('\n', at) - at - line.size());
        // Searching only this remainder keeps the message of another entry from satisfying the
        // check.
        EXPECT_NE(rest.find(e.message), std::string::npos) << line << rest;
    }
    EXPECT_NE(result.err.find("problems in the data files"), std::string::npos) << result.err;
}

TEST_F(CheckData, TheSoundRecipesAndTheSoundsTheGamePlaysAreChecked) {
    const auto recipes = assets() / "sounds" / "sounds.json";
    const auto sounds = assets() / "screens" / "match" / "sounds.json";
    // A recipe the synthesiser cannot make.
    const std::string recipesText = ReadText(recipes);
    // The number after the wave is part of the search text to pick out this one recipe part, as
    // other parts may use the same wave.
    Break(recipes, "\"wave\": \"square\", \"from\": 1800", "\"wave\": \"kazoo\", \"from\": 1800");
    ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(recipes.string() + ": effect \"wheel_tick\".parts[0].wave: must be sine"),
              std::string::npos)
        << result.err;

    // Sounds the recipes do not make: an effect gone, and an effect where a loop belongs.
    std::ofstream(recipes, std::ios::binary | std::ios::trunc) << recipesText;
    Break(sounds, "\"clip\": \"Flag\"", "\"clip\": \"Flagg\"");
    // The new name has to be looked up among the loops alone: a check that accepted a name of
    // either kind would let it pass.
    Break(sounds, "\"clip\": \"menu_loop\"", "\"clip\": \"win\"");
    result = Check();
    EXPECT_EQ(result.status, 1);
    // The sounds are named by their position, counted from 0, so adding or moving a child in the
    // sounds file changes these expected texts.
    for (const std::string& line : {
             sounds.string() +
                 ": objects[0].children[9].sound.clip: \"Flagg\" is no effect of the sound recipes",
             sounds.string() +
                 ": objects[0].children[2].sound.clip: \"win\" is no music loop of the sound recipes",
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

TEST_F(CheckData, BadCampaignRecordsAndMissingMatchTextsAreNamed) {
    const auto meadow = assets() / "levels" / "map_meadow.json";
    const auto beach = assets() / "levels" / "map_beach.json";
    // The first record with this pair is level 0, which is why the report must say levels[0]. Its
    // 11 lies above the upper limit of 9.
    Break(meadow, "\"gridX\": 6, \"gridY\": 6", "\"gridX\": 6, \"gridY\": 11");
    Break(beach, "\"tileAdvantage\": 2", "\"tileAdvantage\": 15");
    Break(beach, "\"price\": 1500", "\"price\": -1500");
    // Renaming the key makes the wanted one missing while the file stays well formed.
    Break(assets() / "texts" / "match.json", "\"match.toWin\"", "\"match.toWinn\"");

    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    // The missing text is expected under the texts folder, not under match.json, while the two bad
    // records are expected under their own files.
    for (const std::string& line : {
             meadow.string() + ": levels[0].gridY: must be 5..9, not 11",
             beach.string() + ": price: must be 0..1000000, not -1500",
             (assets() / "texts").string() + ": key \"match.toWin\": the match screen shows it",
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;

    // The game does not start on a campaign it refuses: neither a level nor the map.
    for (const char* start : {"--level 0", "--map"}) {
        // Check is not used here, since it passes --check-data. This is an ordinary start on the
        // same damaged folder, once into a level and once into the map.
        const ProcessResult game = ProcessRun::Run(
            TURFSWAP_GAME,
            "--headless --frames 5 " + std::string(start) + " --assets '" + assets().string() + "'", "");
        EXPECT_EQ(game.status, 1) << start;
        // The start must give the same message as the data check, with file, entry and limits.
        EXPECT_NE(game.err.find(meadow.string() + ": levels[0].gridY: must be 5..9, not 11"),
                  std::string::npos)
            << start << "\n"
            << game.err;
    }
}

TEST_F(CheckData, AMissingLayoutAndAMapScreenShortOfMarkersAreNamed) {
    const auto beach = assets() / "levels" / "map_beach.json";
    // The price stays whole here, and the expected message is about the lookup of a start layout,
    // not about a range.
    Break(beach, "\"tileAdvantage\": 2", "\"tileAdvantage\": 15");
    // The first map of the map screen without its markers.
    const auto screen = assets() / "screens" / "campaign" / "map.json";
    // Only the first list named Levels is renamed, so the report concerns children[0]: no markers
    // are found there against the 10 levels of the map.
    Break(screen, "\"name\": \"Levels\"", "\"name\": \"Markers\"");
    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    for (const std::string& line : {
             beach.string() +
                 ": levels[0].tileAdvantage: the layout library has no start layout of advantage 15",
             screen.string() +
                 ": object \"Adventure/View/Content\".children[0]: holds 0 level markers, the map 10",
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

TEST_F(CheckData, BadWheelTuningAndAMissingWheelObjectAreNamed) {
    const auto tuning = assets() / "wheel.json";
    // The second weight turns negative, so the report must point at index 1, counted from 0.
    Break(tuning, "[50, 30, 15, 5]", "[50, -30, 15]");
    const auto screen = assets() / "screens" / "menu" / "wheel.json";
    Break(screen, "\"name\": \"ResetsIn\"", "\"name\": \"Countdown\"");
    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    for (const std::string& line : {
             tuning.string() + ": rewardAmountChanceWeights[1]: must be a whole number from 0",
             std::string("\"Wheel/ResetsIn\""),
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

TEST_F(CheckData, ADealOutsideTheShopListAndAMissingShopObjectAreNamed) {
    const auto settings = assets() / "shop.json";
    // The third deal changes, hence superDeals[2]. The positions 1, 7 and 16 fit a list of 20
    // items, and 40 does not.
    Break(settings, "[1, 7, 16]", "[1, 7, 40]");
    const auto screen = assets() / "screens" / "menu" / "shop.json";
    Break(screen, "\"name\": \"NewItem\"", "\"name\": \"Fresh\"");
    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    for (const std::string& line : {
             settings.string() + ": superDeals[2]: the shop list has 20 items, so no position 40",
             std::string("\"NewItem\""),
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

TEST_F(CheckData, AMissingCustomizerLookAndATraySlotPartAreNamed) {
    const auto screen = assets() / "screens" / "menu" / "customizer.json";
    // Only the reference is changed and no picture is removed, so the check has to look for the
    // named file.
    Break(screen, "\"customizer_tab_chosen.svg\"", "\"customizer_tab_picked.svg\"");
    Break(screen, "\"name\": \"Check\"", "\"name\": \"Tick\"");
    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    for (const std::string& line : {
             screen.string() + ": object \"Customizer/Looks/TabChosen\".sprite.image: image "
                               "\"customizer_tab_picked.svg\" does not exist",
             std::string("\"Customizer/Templates/Slot/Check\": no such object"),
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

TEST_F(CheckData, BadNavigationTuningAndASlotWithoutItsPadlockAreNamed) {
    const auto screen = assets() / "screens" / "menu" / "navigation.json";
    // Zero is the edge case: the limit is "above 0", so 0 itself must be refused.
    Break(screen, "\"slotLerpSpeed\": 12", "\"slotLerpSpeed\": 0");
    Break(screen, "\"chosenBgSprite\": \"nav_slot_chosen.svg\"", "\"chosenBgSprite\": \"nav_gone.svg\"");
    // The first padlock in the file belongs to Slot0, so that slot is the one named. The expected
    // text stops at "a slot needs" and leaves the list of parts open.
    Break(screen, "\"name\": \"Lock\"", "\"name\": \"Padlock\"");
    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    const std::string values = screen.string() + ": object \"Navigation\".values.";
    for (const std::string& line : {
             values + "slotLerpSpeed: must be a number above 0 and at most 1000",
             values + "chosenBgSprite: no picture \"nav_gone.svg\" in the art folder",
             screen.string() + ": object \"Navigation/Bar/Slot0\": a slot needs",
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

TEST_F(CheckData, ABadAdvertLengthAndAMissingCheckBoxTickAreNamed) {
    const auto screen = assets() / "screens" / "menu" / "advert.json";
    Break(screen, "\"seconds\": 5", "\"seconds\": -2");
    // The active flag is part of the search text because an outer object is named Image too, as
    // the expected path Image/Image shows.
    Break(screen, "\"name\": \"Image\", \"active\": false", "\"name\": \"Tick\", \"active\": false");
    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    for (const std::string& line : {
             screen.string() + ": object \"Advert\".values.seconds: must be a number of seconds above 0",
             std::string("\"AdPopup/Box/ShowAgain/Image/Image\""),
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

TEST_F(CheckData, ATownWithAMissingPictureAndAMissingProgressObjectAreNamed) {
    const auto towns = assets() / "towns.json";
    // The picture belongs to the second town, so the report must say towns[1].
    Break(towns, "\"town_pebble.svg\"", "\"town_gone.svg\"");
    const auto screen = assets() / "screens" / "menu" / "progress.json";
    Break(screen, "\"name\": \"TownInfo\"", "\"name\": \"TownScore\"");
    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    for (const std::string& line : {
             towns.string() + ": towns[1].picture: the image \"town_gone.svg\" is not in the art folder",
             std::string("\"Home/TownUnlock/TownInfo\""),
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

TEST_F(CheckData, BadTutorialBoardsAndMissingTutorialTextsAreNamed) {
    const auto tutorial = assets() / "levels" / "tutorial.json";
    // A colour off the palette, a tile owner that is no player, a short refill list, an
    // instruction line without its text, and the opponent's bombs' hint line lost.
    Break(tutorial, "[[2, 1, 3], [4, 4, 1]", "[[2, 1, 3], [4, 7, 1]");
    // The row after [2, 0, 2] is the one changed. It is row 4 counted from 0, and its middle value
    // is column 1, which gives tiles[4][1].
    Break(tutorial, "[2, 0, 2], [0, 0, 0]", "[2, 0, 2], [0, 3, 0]");
    // One colour is dropped, which leaves 17 where the check asks for 18.
    Break(tutorial, "[5, 2, 3, 3, 2, 5, 3, 3,", "[5, 2, 3, 3, 2, 5, 3,");
    Break(assets() / "texts" / "tutorial.json", "\"tutorial.line4\"", "\"tutorial.lineFour\"");
    // The comma goes with the entry, so the file is still valid JSON and the check gets as far as
    // finding the key missing.
    Break(tutorial, "\"greysHint\": \"tutorial.greysLeft\",", "");

    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    // Each message is searched for on its own, so the order in which the problems are printed does
    // not matter.
    for (const std::string& line : {
             tutorial.string() + ": boards[0].blocks[1][1]: must be 1..5, not 7",
             tutorial.string() + ": boards[1].tiles[4][1]: must be 0..2, not 3",
             tutorial.string() + ": boards[2].spawns: must be a list of 18 colours",
             tutorial.string() + ": greysHint: must be a text key",
             (assets() / "texts").string() + ": key \"tutorial.line4\": the tutorial shows it",
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

TEST_F(CheckData, BadgesWithPathsOutsideTheBoundsAreNamed) {
    const auto screen = assets() / "screens" / "campaign" / "map.json";
    // A sub-sector past the last, a path of four numbers, and a key the badge does not know.
    Break(screen, "\"notification\": {\"path\": [3, 1]}", "\"notification\": {\"path\": [3, 7]}");
    // Each number is within its limits as far as the message goes; it is the count of four,
    // against at most three, that must be reported.
    Break(screen, "\"notification\": {\"path\": [3, 2]}", "\"notification\": {\"path\": [3, 2, 0, 1]}");
    Break(screen, "\"notification\": {\"path\": [3, 3]}", "\"notification\": {\"route\": [3, 3]}");
    const ProcessResult result = Check();
    EXPECT_EQ(result.status, 1);
    // Ends in the middle of a name: the entries below add the marker's number, so "1/Badge"
    // completes it to Marker1/Badge.
    const std::string markers = screen.string() + ": object \"Adventure/View/Content/Map0/Levels/Marker";
    for (const std::string& line : {
             markers + "1/Badge\".notification.path[1]: must be a whole number from 0 to 6",
             markers + "2/Badge\".notification.path: must be one to three numbers",
             markers + "3/Badge\".notification: unknown key \"route\"",
         })
        EXPECT_NE(result.err.find(line), std::string::npos) << "missing " << line << "\n" << result.err;
}

}  // namespace
}  // namespace turfswap::test
