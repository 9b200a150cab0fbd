// The storable dictionary: its two lists filled before storing and read back
// after loading (a pair without a key set aside, lists of two lengths and a
// key twice refused with the lists kept), and its XML form written and read
// back, an empty element, and faults named with their place.
#include "meta/SerializableDictionary.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

using Scores = SerializableDictionary<std::string, int32_t>;

TEST(SerializableDictionary, StoringFillsTheListsInOrderAndLoadingBuildsTheEntriesAgain) {
    Scores stored;
    stored.entries = {{"pip", 3}, {"bruno", -1}, {"zuzu", 12}};
    // Storing has to replace this leftover: if it stayed, there would be four keys for three
    // values.
    stored.keys = {std::string("old")};
    stored.OnBeforeSerialize();
    // Sorted by key, not in the order given above: pip was written first, yet bruno comes out
    // first. The values follow the same order, since only the shared index ties a value to its
    // key.
    EXPECT_EQ(stored.keys, (std::vector<std::optional<std::string>>{"bruno", "pip", "zuzu"}));
    EXPECT_EQ(stored.values, (std::vector<int32_t>{-1, 3, 12}));

    Scores loaded;
    loaded.keys = stored.keys;
    loaded.values = stored.values;
    // A value set aside by an earlier load must not outlive this one.
    loaded.nulls = {99};
    loaded.OnAfterDeserialize();
    EXPECT_EQ(loaded.entries, stored.entries);
    EXPECT_TRUE(loaded.nulls.empty());
}

TEST(SerializableDictionary, APairWithoutAKeyIsSetAsideNotAdded) {
    Scores loaded;
    // The missing key at index 1 still uses up its value: 2 goes to nulls and b keeps 3.
    loaded.keys = {std::string("a"), std::nullopt, std::string("b")};
    loaded.values = {1, 2, 3};
    loaded.OnAfterDeserialize();
    EXPECT_EQ(loaded.entries, (std::map<std::string, int32_t>{{"a", 1}, {"b", 3}}));
    EXPECT_EQ(loaded.nulls, (std::vector<int32_t>{2}));
}

TEST(SerializableDictionary, ListsOfTwoLengthsFailWithBothCountsAndAreKept) {
    Scores loaded;
    // This entry has to go even though the load throws, so whoever catches the error finds no
    // outdated entries.
    loaded.entries = {{"stale", 1}};
    loaded.keys = {std::string("a"), std::string("b"), std::string("c")};
    loaded.values = {1, 2};
    try {
        loaded.OnAfterDeserialize();
        FAIL() << "loaded";
    } catch (const DictionaryError& e) {
        EXPECT_STREQ(e.what(),
                     "there are 3 keys and 2 values after deserialization. Make sure that both key and value "
                     "types are serializable.");
    }
    EXPECT_TRUE(loaded.entries.empty());
    EXPECT_EQ(loaded.keys.size(), 3u) << "nothing the store gave is lost";
    EXPECT_EQ(loaded.values.size(), 2u);

    // Two keys for the two values still there from above: the lengths agree, so only the repeated
    // key can be the cause. The first pair is not left behind in entries either.
    loaded.keys = {std::string("a"), std::string("a")};
    EXPECT_THROW(loaded.OnAfterDeserialize(), DictionaryError) << "a key twice";
    EXPECT_TRUE(loaded.entries.empty());
}

TEST(SerializableDictionary, TheXmlFormReadsBackTheSameEntries) {
    SerializableDictionary<std::string, std::string> texts;
    texts.entries = {{"a<b", "fish & \"chips\""}, {"empty", ""}, {"plain", "it's"}};
    const std::string xml = texts.WriteXml("Texts");
    // rfind from position 0 matches only at the start, so this is a prefix check; a<b sorts first.
    EXPECT_EQ(
        xml.rfind("<Texts><item><key>a&lt;b</key><value>fish &amp; &quot;chips&quot;</value></item>", 0), 0u)
        << xml;
    SerializableDictionary<std::string, std::string> back;
    back.ReadXml(xml);
    EXPECT_EQ(back.entries, texts.entries);

    SerializableDictionary<int32_t, float> numbers;
    numbers.entries = {{-4, 0.25f}, {10, 1e6f}};
    SerializableDictionary<int32_t, float> numbersBack;
    // substr(3) cuts off the three-character start tag, which the literal puts back after an XML
    // declaration, with a line break and indent the reader must skip. Both floats are exact in
    // binary, so they compare without a tolerance.
    numbersBack.ReadXml("<?xml version=\"1.0\"?>\n<N>\n  " + numbers.WriteXml("N").substr(3));
    EXPECT_EQ(numbersBack.entries, numbers.entries);
}

TEST(SerializableDictionary, AnEmptyElementIsAnEmptyDictionaryAndFaultsChangeNothing) {
    Scores scores;
    scores.entries = {{"kept", 1}};
    for (const char* empty : {"<Scores/>", "<Scores></Scores>", "<Scores id=\"2\" />"}) {
        SCOPED_TRACE(empty);
        Scores read;
        // Reading replaces and does not merge, so the old entry must go.
        read.entries = {{"old", 5}};
        read.ReadXml(empty);
        EXPECT_TRUE(read.entries.empty());
    }
    const struct {
        const char* xml;
        const char* says;
    } faults[] = {
        {"<Scores><item><key>a</key></item></Scores>", "\"<value>\" expected"},
        {"<Scores><item><key>a</key><value>x1</value></item></Scores>", "\"x1\" is not a number"},
        {"<Scores><item><key>a</key><value>1</value></item>", "\"</Scores>\" expected"},
        {"<Scores><item><key>a</key><value>1</value></item><item><key>a</key><value>2</value></item></"
         "Scores>",
         "comes twice"},
        {"<Scores><entry/></Scores>", "an \"item\""},
        {"<Scores/><Scores/>", "nothing expected after"},
        {"<Scores><item><key>&bad;</key><value>1</value></item></Scores>", "unknown entity"},
    };
    // Every fault is read into the same dictionary, so kept has to survive each one. The third has
    // a complete item before the missing end tag, so a reader that filled entries as it went would
    // fail here.
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.xml);
        try {
            scores.ReadXml(fault.xml);
            ADD_FAILURE() << "read";
        } catch (const DictionaryError& e) {
            EXPECT_NE(std::string(e.what()).find(fault.says), std::string::npos) << e.what();
        }
        EXPECT_EQ(scores.entries, (std::map<std::string, int32_t>{{"kept", 1}}));
    }
}

}  // namespace
}  // namespace turfswap::test
