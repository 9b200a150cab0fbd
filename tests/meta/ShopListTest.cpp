// The shop's list and layout on small catalogues and a store in memory: what
// is for sale and in which order, the sections and the deals as items are
// bought or granted, the price texts, and damaged stored values read safely.
#include "meta/MetaOutlets.h"
#include "meta/ShopList.h"
#include "profile/Prefs.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace turfswap::test {
namespace {

CharacterData Character(std::string name, int32_t price) {
    CharacterData c;
    // The name is moved first and the icon is then built from c.name, because the parameter no
    // longer holds the text.
    c.name = std::move(name);
    c.iconSprite = c.name + ".svg";
    c.price = price;
    return c;
}
WearData Wear(std::string name, int32_t price) {
    WearData w;
    w.name = name;
    w.icon = name + ".svg";
    w.price = price;
    return w;
}
EmoteData Emote(std::string name, int32_t price) {
    return EmoteData{.name = name, .icon = name + ".svg", .price = price};
}

class ShopListTest : public ::testing::Test {
protected:
    // Two characters for sale and a free starter, one hat, one body item, one emote for sale.
    std::vector<CharacterData> characters{Character("Starter", 0), Character("Fox", 1500),
                                          Character("Owl", 900)};
    std::vector<WearData> heads{Wear("Cap", 300)};
    std::vector<WearData> bodies{Wear("Vest", 400), Wear("Free vest", 0)};
    std::vector<EmoteData> emotes{Emote("Wave", 0), Emote("Laugh", 250)};
    MemoryStore store;
    RecordingLog log;

    // With nothing bought this gives Fox 0, Owl 1, Cap 2, Vest 3 and Laugh 4. Deals and section
    // entries are indices into this list, not catalogue types.
    std::vector<ShopData> List() const { return ShopList::Build(characters, heads, bodies, emotes); }
    // The list is built anew and ownership is read from the store through the callback, so a test
    // that calls Own sees its effect in the next Layout.
    std::vector<ShopSection> Layout(const std::vector<int32_t>& deals) {
        return ShopList::Layout(List(), deals, [this](const ShopData& d) {
            return ShopList::Owned(store, log, d.category, d.type);
        });
    }
    static std::vector<std::string> Titles(const std::vector<ShopSection>& sections) {
        std::vector<std::string> titles;
        for (const ShopSection& s : sections) titles.push_back(s.title);
        return titles;
    }
    // Writes the key that ShopList::Owned reads, with 1 as the regular value for owned.
    void Own(int32_t category, int32_t type) { store.SetInt(Prefs::Key(Prefs::Owned, category, type), 1); }
};

TEST_F(ShopListTest, ListsPricedItemsInCatalogueOrderAndNeverAFreeOne) {
    const std::vector<ShopData> list = List();
    // An ASSERT, because the loop below indexes expected by the length of the list and a longer
    // list would run past its end.
    ASSERT_EQ(list.size(), 5u);
    // The type is the place in the item's own catalogue, free items counted: Fox is 1 because
    // Starter holds 0, and Laugh is 1 behind the free Wave.
    const std::vector<std::pair<int32_t, int32_t>> expected{{Prefs::typeCharacter, 1},
                                                            {Prefs::typeCharacter, 2},
                                                            {Prefs::typeHead, 0},
                                                            {Prefs::typeBody, 0},
                                                            {Prefs::typeEmote, 1}};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].category, expected[i].first) << i;
        EXPECT_EQ(list[i].type, expected[i].second) << i;
        EXPECT_GT(list[i].price, 0) << i;
        EXPECT_TRUE(list[i].description.empty());
    }
    EXPECT_EQ(list[0].icon, "Fox.svg");
    // A free item stays off the list even when it is not owned.
    for (const ShopData& d : list) EXPECT_NE(d.name, "Starter");
}

TEST_F(ShopListTest, DealsComeFirstThenTheCategoriesAndEmptySectionsGo) {
    // Deal 1 is Owl. It moves to the deals, so the character section below keeps only entry 0,
    // Fox.
    const std::vector<ShopSection> sections = Layout({1});
    EXPECT_EQ(Titles(sections),
              (std::vector<std::string>{"Tessaro Deals", "Character", "Head", "Body", "Emotes"}));
    EXPECT_EQ(sections[0].entries, (std::vector<int32_t>{1}));
    EXPECT_EQ(sections[1].entries, (std::vector<int32_t>{0}));
    EXPECT_EQ(sections[4].slot, Prefs::typeEmote + 1);
}

TEST_F(ShopListTest, BuyingTheLastItemOfASectionRemovesItWithItsTitle) {
    // Cap is the only head item, so its section has nothing left. No deals are passed either, so
    // that title is missing too.
    Own(Prefs::typeHead, 0);
    EXPECT_EQ(Titles(Layout({})), (std::vector<std::string>{"Character", "Body", "Emotes"}));
}

TEST_F(ShopListTest, AnOwnedSuperDealLeavesTheDealsSection) {
    // Entry 3 is Vest, the only body item with a price. Once it is owned, both the deals and the
    // Body section are empty and go; the free vest does not keep Body alive.
    ASSERT_EQ(Layout({3})[0].title, "Tessaro Deals");
    Own(Prefs::typeBody, 0);
    const std::vector<ShopSection> sections = Layout({3});
    EXPECT_EQ(Titles(sections), (std::vector<std::string>{"Character", "Head", "Emotes"}));
}

TEST_F(ShopListTest, ADealOutsideTheListHasNoEffect) {
    // One index below and one above the valid range of 0 to 4; neither may bring up a deals title.
    EXPECT_EQ(Titles(Layout({-1, 99})), Titles(Layout({})));
}

TEST_F(ShopListTest, AnItemGrantedOutsideTheShopIsGoneAtTheNextOpening) {
    ShopItemGrants grants(store);
    // Laugh, the only emote for sale, is granted through the same store the layout asks, so the
    // section goes without a purchase.
    grants.GrantItem(Prefs::typeEmote, 1);
    for (const ShopSection& s : Layout({})) EXPECT_NE(s.title, "Emotes");
}

TEST(ShopPrice, WritesThousandsSeparatorsWithoutDecimals) {
    // 999 and 1000 sit on either side of the first separator; with -2500 the sign must not count
    // as a digit when grouping.
    const std::vector<std::pair<int64_t, std::string>> cases{
        {0, "0"},          {999, "999"},           {1000, "1,000"},
        {12500, "12,500"}, {1000000, "1,000,000"}, {-2500, "-2,500"}};
    for (const auto& [price, text] : cases) EXPECT_EQ(ShopList::PriceText(price), text) << price;
}

TEST(ShopPrice, CoinsEqualToThePriceAreEnough) {
    EXPECT_TRUE(ShopList::CanAfford(900, 900));
    EXPECT_FALSE(ShopList::CanAfford(899, 900));
    // A price of 0 means not for sale, so no amount of coins is enough.
    EXPECT_FALSE(ShopList::CanAfford(5000, 0));
}

TEST_F(ShopListTest, DamagedStoredValuesAreReadSafelyAndLogged) {
    // 7 is neither 0 nor 1: it still counts as owned, so the player keeps the item, and the error
    // names the stored key.
    store.SetInt(Prefs::Key(Prefs::Owned, Prefs::typeHead, 0), 7);
    EXPECT_TRUE(ShopList::Owned(store, log, Prefs::typeHead, 0));
    EXPECT_TRUE(log.HasError("ownedthings10"));
    store.SetInt(Prefs::coins, -40);
    // A negative balance reads as 0, and the log keeps the damaged number.
    EXPECT_EQ(ShopList::Coins(store, log), 0);
    EXPECT_TRUE(log.HasError("coins read -40"));
    store.SetInt(Prefs::coins, 900);
    EXPECT_EQ(ShopList::Coins(store, log), 900);
}

}  // namespace
}  // namespace turfswap::test
