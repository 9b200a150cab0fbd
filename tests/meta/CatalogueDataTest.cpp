// The character, wear and emote catalogues: the shipped files read into the
// records the dressing uses; every kind of bad record is reported with its
// file and entry, all of them at once, and a bad record keeps the item
// numbers of the records after it.
#include "meta/CatalogueData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

using nlohmann::json;

const std::filesystem::path kAssets = TURFSWAP_TEST_ASSETS_DIR;

// One character, one item of each wear kind, one emote: a catalogue with no problem.
struct Files {
    // The three catalogues are held as JSON objects, not text, so that a test can change or erase
    // one key and leave the rest valid. The defaultHat of 0 is an index into the head list below;
    // with one hat there, 0 is valid and 3 is not.
    json characters = json::parse(R"({"characters": [
      {"name": "Ash", "longName": "Ash the Brave", "description": "Brave.", "icon": "a.svg", "hand": "h.svg",
       "parts": {"head": "hd.svg", "torso": "t.svg", "tail": "tl.svg"}, "price": 0, "rarity": 0,
       "defaultHat": 0,
       "hatDefaults": {"position": [[0, 1], [0, 1], [0, 1], [0, 1]], "rotation": [0, -5, 5, 10],
                       "scale": [[1, 1], [1, 1], [1, 1], [1, 1]]}}]})");
    // The head entry carries hatRelative; the same key on a body entry is reported as unknown.
    json wear = json::parse(R"({
      "head": [{"name": "Cap", "icon": "c.svg", "price": 10, "rarity": 1,
                "hatRelative": {"position": [0, 0.1], "rotation": 5, "scale": [0.1, 0]}}],
      "body": [{"name": "Coat", "icon": "b.svg", "price": 10, "rarity": 0}],
      "hands": [{"name": "Glove", "icon": "g.svg", "price": 10, "rarity": 0}],
      "tail": [{"name": "Bow", "icon": "w.svg", "price": 10, "rarity": 0}]})");
    json emotes =
        json::parse(R"({"bubble": "bubble.svg", "emotes": [{"name": "Hi", "icon": "e.svg", "price": 0}]})");

    // The objects are dumped when this is called, so a change has to be made before it. No art
    // folder is passed, which is why made-up names such as a.svg cause no problem here.
    CatalogueData Read(std::vector<std::string>& problems) const {
        CatalogueData::Texts texts;
        texts.characters = characters.dump();
        texts.wear = wear.dump();
        texts.emotes = emotes.dump();
        return CatalogueData::Read(texts, problems);
    }
};

TEST(CatalogueData, ShippedCataloguesReadWithTheirArt) {
    std::vector<std::string> problems;
    // With the art folder given, a picture that a record names but the folder lacks is a problem
    // too.
    const CatalogueData c = CatalogueData::ReadFolder(kAssets / "catalogues", problems, kAssets / "art");
    // Each problem becomes a failure of its own, so one run lists them all.
    for (const std::string& p : problems) ADD_FAILURE() << p;
    // The sizes are lower bounds, so the shipped lists can grow without a change here.
    EXPECT_GE(c.characters.size(), 8u);
    for (int32_t kind = 0; kind < kWearKinds; ++kind) EXPECT_GE(c.wear[static_cast<size_t>(kind)].size(), 6u);
    EXPECT_GE(c.emotes.size(), 8u);
    // The welcome screen gives one of the first two characters, so they are free; every character can wear a
    // hat.
    EXPECT_EQ(c.characters[0].price, 0);
    EXPECT_EQ(c.characters[1].price, 0);
    for (const CharacterData& character : c.characters) EXPECT_TRUE(character.hatDefaults) << character.name;
}

TEST(CatalogueData, AGoodRecordReadsWhole) {
    std::vector<std::string> problems;
    const CatalogueData c = Files{}.Read(problems);
    // The assertion ends the test before the indexed reads below could run on an empty list. The
    // message, with its front(), is evaluated only when the check fails and there is a problem to
    // show.
    ASSERT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(c.characters.size(), 1u);
    EXPECT_EQ(c.characters[0].parts.tail, "tl.svg");
    EXPECT_EQ(c.characters[0].defaultHat, 0);
    // 10 is the last of the four rotations 0, -5, 5, 10, so the list was read to its end and in
    // order.
    EXPECT_EQ(c.characters[0].hatDefaults->rotation[3], 10);
    ASSERT_TRUE(c.Wear(WearKind::Head)[0].hatRelative);
    // The expected value is the float 0.1f, which is what the 0.1 of the JSON text becomes once it
    // is narrowed to a float.
    EXPECT_EQ(c.Wear(WearKind::Head)[0].hatRelative->position, (Vec2{0, 0.1f}));
    EXPECT_EQ(c.Wear(WearKind::Tail)[0].name, "Bow");
    EXPECT_EQ(c.emoteBubble, "bubble.svg");
}

TEST(CatalogueData, BadRecordsAreReportedWithFileAndEntry) {
    // Each row damages a fresh catalogue in one place and names the start of the message: the
    // file, the list with its index from 0, then the field.
    struct Case {
        const char* what;
        std::function<void(Files&)> spoil;
        const char* problem;  // the start of the one problem expected
    };
    const std::vector<Case> cases = {
        {"a missing name", [](Files& f) { f.characters["characters"][0].erase("name"); },
         "characters.json: characters[0].name: missing"},
        {"a negative price", [](Files& f) { f.wear["body"][0]["price"] = -3; },
         "wear.json: body[0].price: -3 is outside"},
        {"a rarity too high", [](Files& f) { f.wear["hands"][0]["rarity"] = 9; },
         "wear.json: hands[0].rarity: 9 is outside"},
        {"three hat poses",
         [](Files& f) {
             // The braced list becomes a JSON array of three numbers, one short of the four poses
             // a character needs.
             f.characters["characters"][0]["hatDefaults"]["rotation"] = {0, 1, 2};
         },
         "characters.json: characters[0].hatDefaults.rotation: must list 4 poses"},
        {"a default hat no catalogue has", [](Files& f) { f.characters["characters"][0]["defaultHat"] = 3; },
         "characters.json: characters[0].defaultHat: 3 is no head wear"},
        {"a hat offset on body wear", [](Files& f) { f.wear["body"][0]["hatRelative"] = json::object(); },
         "wear.json: body[0]: unknown key \"hatRelative\""},
        {"a misspelt key", [](Files& f) { f.emotes["emotes"][0]["icno"] = "x.svg"; },
         "emotes.json: emotes[0]: unknown key \"icno\""},
        {"an unknown wear kind", [](Files& f) { f.wear["feet"] = json::array(); },
         "wear.json: feet: unknown key"},
        {"no bubble", [](Files& f) { f.emotes.erase("bubble"); }, "emotes.json: bubble: missing"},
        {"no emote list", [](Files& f) { f.emotes.erase("emotes"); }, "emotes.json: emotes: must be a list"},
        {"an empty part", [](Files& f) { f.characters["characters"][0]["parts"]["head"] = ""; },
         "characters.json: characters[0].parts.head: must not be empty"},
    };
    for (const Case& c : cases) {
        // A new Files for each row keeps the damage of one case out of the next.
        Files files;
        c.spoil(files);
        std::vector<std::string> problems;
        files.Read(problems);
        // Exactly one problem is wanted, so a single fault must not set off follow-up reports. The
        // message tests for an empty list first, because front() on an empty vector is undefined.
        ASSERT_EQ(problems.size(), 1u) << c.what << (problems.empty() ? "" : ": " + problems.front());
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the expected text; the rest of its wording is left free.
        EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << c.what << ": " << problems[0];
    }
}

TEST(CatalogueData, EveryProblemAtOnceAndTheNumberingKept) {
    Files files;
    // The copy is taken before the price of the first hat is spoilt, so the second hat stays a
    // good record.
    json second = files.wear["head"][0];
    second["name"] = "Crown";
    files.wear["head"].push_back(second);
    // A text where a number belongs is one problem in the wear file; the missing icon below is
    // another in the emote file. Both must be reported, so reading goes on after the first.
    files.wear["head"][0]["price"] = "cheap";
    files.emotes["emotes"][0].erase("icon");
    std::vector<std::string> problems;
    const CatalogueData c = files.Read(problems);
    EXPECT_EQ(problems.size(), 2u);
    // The bad first hat still holds item number 0, so the good one stays number 1.
    ASSERT_EQ(c.Wear(WearKind::Head).size(), 2u);
    EXPECT_EQ(c.Wear(WearKind::Head)[1].name, "Crown");
}

TEST(CatalogueData, MissingArtAndBadFilesAreProblems) {
    std::vector<std::string> problems;
    CatalogueData::Texts texts;
    texts.characters = Files{}.characters.dump();
    // This text cannot be parsed at all, while the other two can. The characters must still be
    // checked, which the missing a.svg below shows.
    texts.wear = "{ not json";
    texts.emotes = Files{}.emotes.dump();
    CatalogueData::Read(texts, problems, kAssets / "art");
    // The list is searched, not counted, because each made-up picture name that the art folder
    // lacks adds its own problem.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        return p.rfind("characters.json: characters[0].icon: no art file \"a.svg\"", 0) == 0;
    }));
    EXPECT_TRUE(std::find(problems.begin(), problems.end(), "wear.json: file: not valid JSON") !=
                problems.end());
    // The list is emptied so that the count below belongs to the missing folder alone.
    problems.clear();
    CatalogueData::ReadFolder(kAssets / "no such folder", problems);
    // Each of the three catalogue files that cannot be read gives one problem.
    EXPECT_EQ(problems.size(), 3u);
}

}  // namespace
}  // namespace turfswap::test
