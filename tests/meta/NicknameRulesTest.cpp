// The nickname rules of the first-run welcome, case by case with the messages
// the screen lists, the proposed nickname, and the start-up settings file:
// the shipped one reads clean, and each kind of fault is reported at its entry.
#include "meta/NicknameRules.h"
#include "meta/StartupData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace turfswap::test {
namespace {

const std::string kShort(NicknameRules::kTooShort), kLong(NicknameRules::kTooLong),
    kSpecial(NicknameRules::kSpecial), kNoCharacter(NicknameRules::kNoCharacter);

TEST(NicknameRules, EachFailedRuleListsItsMessageInOrder) {
    struct Case {
        std::string name;
        int32_t chosen;
        std::string messages;
    };
    const std::vector<Case> cases = {
        {"Abcd", 0, ""},                // 4 is allowed
        {"Abcdefghijkl", 1, ""},        // 12 is allowed
        {"Abc", 0, kShort},             // three letters
        {"Abcdefghijklm", 0, kLong},    // 13 characters
        {"Ab_d", 0, kSpecial},          // four with an underscore: only the special
        {"A_b", 0, kShort + kSpecial},  // three with an underscore: both, in order
        {"", 0, kShort},                // nothing at all
        {"Matcher 12", 0, kSpecial},    // a space is special
        {"Zoë12", 0, kSpecial},         // so is a letter outside ASCII
        {"Abcdefghijklm_", -1, kLong + kSpecial + kNoCharacter},
        {"Matcher42", -1, kNoCharacter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"");
        EXPECT_EQ(NicknameRules::Problems(c.name, c.chosen), c.messages);
        EXPECT_EQ(NicknameRules::NameProblems(c.name).empty(),
                  c.messages.empty() || c.messages == kNoCharacter);
    }
}

TEST(NicknameRules, LengthsCountTextUnits) {
    EXPECT_EQ(NicknameRules::Length("Abcd"), 4);
    EXPECT_EQ(NicknameRules::Length("Zoë"), 3);          // two bytes, one unit
    EXPECT_EQ(NicknameRules::Length("A\U0001F600"), 3);  // outside the basic plane: two units
}

TEST(NicknameRules, TheProposalTakesAWordOfEachListAndANumberBelowTheMaximum) {
    NicknameWords words{{"Sunny", "Bold"}, {"Fox", "Owl"}, 9999};
    std::vector<std::pair<int32_t, int32_t>> asked;
    const std::string name = NicknameRules::Propose(words, [&](int32_t min, int32_t max) {
        asked.emplace_back(min, max);
        return max - 1;  // the last of each range
    });
    EXPECT_EQ(name, "BoldOwl9998");
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {0, 2}, {1, 9999}}));
    // The plain default makes the classic "Matcher" and a number.
    EXPECT_EQ(NicknameRules::Propose(NicknameWords{}, [](int32_t min, int32_t) { return min; }), "Matcher1");
}

std::string ShippedSettings() {
    std::ifstream in(std::string(TURFSWAP_TEST_ASSETS_DIR) + "/startup.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StartupData, TheShippedSettingsReadClean) {
    std::vector<std::string> problems;
    const StartupData data = StartupData::Read(ShippedSettings(), "startup.json", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(data.cheats[0], "15432543");
    EXPECT_EQ(data.cheats[1], "1552325");
    EXPECT_TRUE(StartupData::WebAddress(data.pages.privacy));
    EXPECT_GT(data.nicknames.first.size(), 1u);
}

TEST(StartupData, EachFaultIsReportedAtItsEntryAndTheDefaultsStay) {
    struct Case {
        std::string from, to;  // a change to the shipped text
        std::string entry;     // where the problem is reported
    };
    const std::vector<Case> cases = {
        {"\"15432543\"", "\"5432543\"", "cheats[0]: must start with \"1\""},
        {"\"1552325\"", "\"15a\"", "cheats[1]: must be a text of digits"},
        {"\"1552325\"", "\"15432543\"", "cheats[1]: is the same as the coin code"},
        {"https://turfswap.example/terms", "file:///etc/passwd",
         "pages.terms: \"file:///etc/passwd\" is not"},
        {"https://turfswap.example/privacy", "https://a b", "pages.privacy:"},
        {"\"storeIos\"", "\"storeIOS\"", "pages.storeIos: missing"},
        {"\"Sunny\"", "\"Sun_ny\"", "nicknames.first[0]: \"Sun_ny\" holds a character"},
        {"\"Fox\"", "\"Foxglove\"", "nicknames: the longest words with the largest number make 17"},
        {"9999", "1", "nicknames.maxNumber: must be a whole number"},
        {"\"cheats\"", "\"codes\"", "codes: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = ShippedSettings();
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        std::vector<std::string> problems;
        const StartupData data = StartupData::Read(text, "startup.json", problems);
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find("startup.json: " + c.entry), std::string::npos) << problems.front();
        EXPECT_EQ(data.cheats[0], "15432543");  // the defaults, not half a file
        EXPECT_TRUE(data.pages.terms.empty());
    }
    std::vector<std::string> problems;
    StartupData::Read("{not json", "startup.json", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "startup.json: file: not valid JSON");
}

}  // namespace
}  // namespace turfswap::test
