// The shop's settings file: the game's own file reads clean against the art
// and the list its catalogues give, and each kind of mistake is reported with
// its entry while the defaults stand.
#include "meta/ShopSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace turfswap::test {
namespace {

const std::filesystem::path kAssets = TURFSWAP_TEST_ASSETS_DIR;

// The 20 is the length of the shop list that the deals must fit, so valid positions run from 0 to
// 19. The art folder is passed so that the image names are looked up as well.
TEST(ShopSettings, TheGameFileReadsClean) {
    std::vector<std::string> problems;
    const ShopSettings settings =
        ShopSettings::ReadFile(kAssets / "shop.json", problems, kAssets / "art", 20);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FALSE(settings.superDeals.empty());
}

TEST(ShopSettings, AMistakeIsReportedWithItsEntryAndTheDefaultsStand) {
    // Correct background entries shared by the first four cases, which leaves the deals as their
    // only mistake. The names need no real files, because these cases are read with an empty art
    // folder.
    const std::string art =
        R"("itemBackgrounds": ["a.svg", "b.svg"], "rarityBackgrounds": ["a", "b", "c", "d"],
                               "emoteBackground": "e.svg")";
    // Each text is paired with the start of its expected message. A repeated deal is reported at
    // its second place, so [3, 3] gives index 1. The case with an empty image name also lacks
    // "emoteBackground", so the order of the checks matters there.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"superDeals": [0, 25], )" + art + "}", "superDeals[1]: the shop list has 20 items"},
        {R"({"superDeals": [3, 3], )" + art + "}", "superDeals[1]: position 3 is a deal already"},
        {R"({"superDeals": [-1], )" + art + "}", "superDeals[0]: must be a position"},
        {R"({"superDeals": 2, )" + art + "}", "superDeals: must be a list"},
        {R"({"superDeals": [], "itemBackgrounds": ["a.svg"], "rarityBackgrounds": ["a", "b", "c", "d"],
             "emoteBackground": "e.svg"})",
         "itemBackgrounds: must be a list of 2"},
        {R"({"superDeals": [], "itemBackgrounds": ["a.svg", ""], "rarityBackgrounds": ["a", "b", "c", "d"]})",
         "itemBackgrounds[1]: must name an image"},
        {"[1, 2]", "file: not a JSON object"},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<std::string> problems;
        const ShopSettings settings = ShopSettings::Read(text, "shop.json", problems, {}, 20);
        ASSERT_FALSE(problems.empty()) << text;
        // Only the first problem is compared, and it must carry the file name handed to Read
        // before the entry.
        EXPECT_NE(problems.front().find("shop.json: " + expected), std::string::npos) << problems.front();
        // Whichever entry was at fault, the deals are those of a default ShopSettings, so a
        // rejected file leaves no position from its own list behind.
        EXPECT_EQ(settings.superDeals, ShopSettings{}.superDeals) << text;
    }
}

TEST(ShopSettings, AnArtNameMissingFromTheFolderIsReported) {
    std::vector<std::string> problems;
    // Seven images are named and only the second item background does not exist. Exactly one
    // problem therefore also proves that the other six were found in the art folder.
    ShopSettings::Read(R"({"superDeals": [1], "itemBackgrounds": ["shop_card_deal.svg", "nowhere.svg"],
                          "rarityBackgrounds": ["shop_rarity_0.svg", "shop_rarity_1.svg", "shop_rarity_2.svg",
                          "shop_rarity_3.svg"], "emoteBackground": "shop_rarity_emote.svg"})",
                       "shop.json", problems, kAssets / "art");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("itemBackgrounds[1]: the image \"nowhere.svg\""), std::string::npos)
        << problems[0];
}

}  // namespace
}  // namespace turfswap::test
