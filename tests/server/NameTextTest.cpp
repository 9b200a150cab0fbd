#include "server/NameText.h"

#include <gtest/gtest.h>

using turfswap::server::NameText;

namespace {

// Display names are counted in characters after NFC; look-alike names share
// a key; characters that hide, reorder or break text are refused.
TEST(NameText, NamesAreUnicodeText) {
    struct Case {
        const char* name;
        bool accepted;
        const char* key;  // the key of an accepted name, nullptr: not checked
    };
    const Case cases[] = {
        {"Mia", true, "mia"},
        {"\u674e\u5c0f\u9f8d\u738b\u5927\u660e\u9673\u7f8e\u73b2\u5a1c", true,
         nullptr},  // ten CJK characters
        {"\u674e\u5c0f\u9f8d\u738b\u5927\u660e\u9673\u7f8e\u73b2\u5a1c\u674e\u5c0f\u9f8d\u738b\u5927\u660e"
         "\u9673\u7f8e\u73b2\u5a1c\u674e\u5c0f\u9f8d\u738b\u5927",
         true, nullptr},  // 25 of them
        {"\u674e\u5c0f\u9f8d\u738b\u5927\u660e\u9673\u7f8e\u73b2\u5a1c\u674e\u5c0f\u9f8d\u738b\u5927\u660e"
         "\u9673\u7f8e\u73b2\u5a1c\u674e\u5c0f\u9f8d\u738b\u5927\u660e",
         false, nullptr},                 // 26
        {"\U0001F600a", false, nullptr},  // an emoji and a letter: two characters
        {"\U0001F600\U0001F600\U0001F600", true, nullptr},
        {"\u2764\uFE0F\u2764\uFE0F", true, nullptr},  // variation selectors stay with their emoji
        {"\u00C5lice", true, "\u00E5lice"},
        {"\u00E5LICE", true, "\u00E5lice"},                 // the same key in any case
        {"A\u030Alice", true, "\u00E5lice"},                // and decomposed
        {"\uFF21\uFF2C\uFF29\uFF23\uFF25", true, "alice"},  // full-width letters read as letters
        {"Stra\u00DFe", true, "strasse"},
        {"Al\u200Bice", false, nullptr},         // zero-width space
        {"Al\u200Dice", false, nullptr},         // zero-width joiner
        {"\u202Eecila", false, nullptr},         // right-to-left override
        {"Bob\u2066x", false, nullptr},          // directional isolate
        {"\u3164\u3164\u3164", false, nullptr},  // Hangul fillers: an invisible name
        {"Bob\u0007", false, nullptr},
        {"Bob\u2028x", false, nullptr},  // line separator
        {"Bob\uE000", false, nullptr},   // private use
        {" Bob", false, nullptr},
        {"Bob\u3000", false, nullptr},  // ideographic space at the end
        {"Bo b", true, "bo b"},
        {"ab", false, nullptr},
        {"\xC3\x28xyz", false, nullptr},      // not UTF-8
        {"\xED\xA0\x80xyz", false, nullptr},  // an encoded surrogate
    };
    for (const auto& c : cases) {
        auto checked = NameText::Check(c.name, 3, 25);
        EXPECT_EQ(checked.refusal.empty(), c.accepted) << c.name << ": " << checked.refusal;
        if (c.accepted && c.key) {
            EXPECT_EQ(checked.key, c.key) << c.name;
        }
    }
    EXPECT_EQ(NameText::Check("A\u030Alice", 3, 25).text, "\u00C5lice") << "kept in NFC";
    EXPECT_TRUE(NameText::Check("", 0, 32).refusal.empty()) << "an empty sign-in name is allowed";
}

TEST(NameText, AvatarsAreHttpsAddressesOrTheGamesOwnCodes) {
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"0", true},
        {"12", true},
        {"123", true},
        {"1234", false},
        {"-1", false},
        {"https://example.org/a.png", true},
        {"HTTPS://example.org/a.png?size=64#x", true},
        {"https://", false},
        {"http://example.org/a.png", false},
        {"javascript:alert(1)", false},
        {"data:image/png;base64,AAAA", false},
        {"https://example.org/a b.png", false},
        {"https://example.org/\"><script>", false},
        {"https://example.org/\xC3\xA9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NameText::IsAvatar(c.address), c.accepted) << c.address;
}

}  // namespace
