// The board's look in the match screen's data: the game's own values pass,
// and each broken value is reported with the board's file and the entry.
#include "view/BoardLook.h"

#include "platform/engine/DataError.h"
#include "platform/engine/JsonReader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace turfswap::test {
namespace {

// Each test gets its own copy of the asset folder, so a broken value written by one case never
// reaches the shared assets.
class BoardLookTest : public ::testing::Test {
protected:
    BoardLookTest() {
        std::filesystem::copy(TURFSWAP_TEST_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    }
    // Changes the board's values in the copy and runs the check; the problem, or nothing.
    std::optional<DataError> CheckWith(const std::function<void(nlohmann::json&)>& change) {
        // The edit is made in place and stays in the copy after the call, so a caller that wants a
        // single broken value must first put the board's file back.
        const std::filesystem::path file = assets / BoardLook::kFile;
        nlohmann::json doc = JsonReader::ParseFile(file);
        for (auto& top : doc["objects"])
            for (auto& mask : top["children"])
                for (auto& board : mask["children"])
                    if (board["name"] == "Board") change(board["values"]);
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the check reads it.
        std::ofstream(file) << doc.dump(2);
        // Only a DataError becomes a result; another exception leaves the helper and fails the
        // test.
        try {
            BoardLook::Check(assets);
        } catch (const DataError& e) {
            return e;
        }
        return std::nullopt;
    }
    // Must stay declared before `assets`, whose path is built from it; the constructor then copies
    // into that path.
    TempFolder folder;
    const std::filesystem::path assets = folder.path() / "assets";
};

TEST_F(BoardLookTest, TheGamesBoardPassesAndEachBrokenValueIsNamed) {
    // An edit that changes nothing must pass, or the failures below would prove little.
    EXPECT_FALSE(CheckWith([](nlohmann::json&) {}));
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        // Empty when the problem is reported at the values themselves, as for the unknown key.
        const char* entry;    // below the board's values
        const char* message;  // part of it
    };
    // Indexes count from 0: erasing entry 4 of the five images leaves four. A missing curve is
    // reported at its parent, `.curves`, and only the message names it.
    const Case cases[] = {
        {"a colour short", [](nlohmann::json& v) { v["typeSprites"].erase(4); }, ".typeSprites",
         "a list of 5 images"},
        {"an image that is not drawn", [](nlohmann::json& v) { v["p2LineBombSprites"][7] = "nope.svg"; },
         ".p2LineBombSprites[7]", "does not exist"},
        {"a tile colour short", [](nlohmann::json& v) { v["teamColors"].erase(2); }, ".teamColors",
         "grey, player 1, player 2"},
        {"a curve that is no curve", [](nlohmann::json& v) { v["curves"]["dropCurve"] = "fast"; },
         ".curves.dropCurve", "[time, value]"},
        {"a missing curve", [](nlohmann::json& v) { v["curves"].erase("spawnCurve"); }, ".curves",
         "spawnCurve"},
        {"a negative pause", [](nlohmann::json& v) { v["extraWaitBetweenExpl"] = -1; },
         ".extraWaitBetweenExpl", "negative"},
        {"a key nobody reads", [](nlohmann::json& v) { v["speedy"] = true; }, "", "speedy"},
    };
    const nlohmann::json original =
        JsonReader::ParseFile(TURFSWAP_TEST_ASSETS_DIR "/" + std::string(BoardLook::kFile));
    for (const Case& c : cases) {
        // Undoes the previous case, whose broken value could otherwise be reported instead of this
        // one.
        std::ofstream(assets / BoardLook::kFile) << original.dump(2);
        const std::optional<DataError> problem = CheckWith(c.change);
        // Has to stop the test here, since the lines below dereference the result.
        ASSERT_TRUE(problem) << c.what;
        EXPECT_NE(problem->File().find("screens/match/board.json"), std::string::npos) << c.what;
        EXPECT_EQ(problem->Entry(), std::string("object \"World/BoardMask/Board\".values") + c.entry)
            << c.what;
        EXPECT_NE(problem->Message().find(c.message), std::string::npos) << c.what << ": " << problem->what();
    }
}

}  // namespace
}  // namespace turfswap::test
