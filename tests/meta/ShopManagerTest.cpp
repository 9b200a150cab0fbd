// The shop on its screen, headless, on a small catalogue and a store in
// memory: a deal shown in both places and gone from both once bought, the
// home screen's copy placed as the deals area wants it, the buy button usable
// only while the coins cover the price, a card tapped and bought, and the
// grants: ownership, the customizer badge, the new-item pop-up, and an item
// the catalogues lack refused and logged.
#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/EmoteStore.h"
#include "meta/Notifications.h"
#include "meta/ShopManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "tests/meta/StartFixture.h"

namespace turfswap::test {
namespace {

// The four priced entries make up the shop list in this order: Fox at 0, Owl at 1, Cap at 2 and
// Laugh at 3. A shop position is not a catalogue index, since the free Starter comes before the
// two characters: Fox is shop position 0 but character 1.
CatalogueData SmallCatalogue() {
    CatalogueData c;
    for (auto [name, price, rarity] : std::vector<std::tuple<const char*, int32_t, int32_t>>{
             {"Starter", 0, 0}, {"Fox", 1500, 2}, {"Owl", 900, 1}}) {
        CharacterData d;
        d.name = name;
        d.iconSprite = "char_unknown.svg";
        d.price = price;
        d.rarity = rarity;
        c.characters.push_back(d);
    }
    // "None" takes index 0 of the wear list, so the Cap is granted and owned as type 1.
    WearData none, cap;
    none.name = "None";
    none.icon = cap.icon = "badge.svg";
    cap.name = "Cap";
    cap.price = 300;
    cap.rarity = 3;
    c.wear[0] = {none, cap};
    // Every player owns the first four emotes.
    for (const char* name : {"Wave", "Smile", "Wink", "Nod"})
        c.emotes.push_back(EmoteData{name, "emote_happy.svg", 0});
    c.emotes.push_back(EmoteData{"Laugh", "emote_laugh.svg", 250});
    return c;
}

// Each test gets a fresh engine, store and shop. The shop is built but not opened, so a test that
// needs the list or its cards calls Open() first.
class ShopManagerTest : public StartFixture {
protected:
    void SetUp() override {
        // The base creates the engine, which the shop takes by dereferencing the pointer, so this
        // must run first.
        StartFixture::SetUp();
        ShopSettings settings;
        settings.superDeals = {0};  // Fox
        shop = std::make_unique<ShopManager>(
            *engine, ShopServices{store, log, wallet, badges, characters, cloth, emotes, settings});
        // 2000 coins cover the Fox (1500) or the Owl (900) but not both, and the balances expected
        // later start from here: 2000 - 1500 = 500 and 2000 - 900 = 1100.
        store.SetInt(Prefs::coins, 2000);
    }
    void TearDown() override {
        // The shop was built on the engine, so it goes while the engine still exists.
        shop.reset();
        StartFixture::TearDown();
    }
    // Counts only the children not marked destroyed, because a removed card can still be in its
    // parent's list when the test looks.
    size_t Live(const SceneObject& parent) {
        size_t n = 0;
        for (const auto& c : parent.Children()) n += c->Destroyed() ? 0 : 1;
        return n;
    }

    // The order of these members matters, since they are initialised from top to bottom: the
    // stores take the catalogue, and the character store also takes the cloth and emote stores.
    // The inherited store and log are built before all of them.
    CatalogueData catalogue = SmallCatalogue();
    Notifications badges{NotificationsServices{store, log}};
    Wallet wallet{store};
    ClothStore cloth{catalogue};
    EmoteStore emotes{catalogue, store};
    CharacterStore characters{catalogue, CharacterStoreServices{store, log, cloth, emotes}};
    std::unique_ptr<ShopManager> shop;
};

TEST_F(ShopManagerTest, ABoughtDealLeavesTheDealsSectionAndTheHomeScreen) {
    shop->Open();
    // Fox, Owl, Cap and Laugh; the free entries are not listed.
    ASSERT_EQ(shop->shopDatas.size(), 4u);
    ASSERT_NE(shop->dividers[0], nullptr);
    // The only deal, the Fox, has one card on the home screen and one in section 0 of the shop.
    EXPECT_EQ(Live(*shop->menuSuperDeals), 1u);
    EXPECT_EQ(Live(*shop->itemParents[0]), 1u);
    shop->BuyItem(0);
    EXPECT_EQ(store.GetInt(Prefs::coins), 500);
    EXPECT_EQ(shop->dividers[0], nullptr) << "the deals section goes with its last card";
    EXPECT_EQ(Live(*shop->menuSuperDeals), 0u);
    // One of the four cards went with the purchase, and the home screen's copy is not counted
    // here.
    EXPECT_EQ(shop->shopItems.size(), 3u);
    // The list is not rebuilt by a purchase: a second buy of the same position does nothing.
    shop->BuyItem(0);
    EXPECT_EQ(store.GetInt(Prefs::coins), 500);
}

TEST_F(ShopManagerTest, TheHomeScreenCopyIsShrunkWithItsPriceHiddenAndTheIconLowered) {
    shop->Open();
    ASSERT_EQ(shop->menuItems.size(), 1u);
    SceneObject& copy = *shop->menuItems[0];
    SceneObject& original = *shop->itemParents[0]->Children()[0];
    EXPECT_FLOAT_EQ(copy.scale.x, ShopManager::kMenuScale);
    EXPECT_FALSE(copy.Find("Bg/Button")->activeSelf);
    EXPECT_TRUE(original.Find("Bg/Button")->activeSelf);
    // The difference is original minus copy, so a positive result means that the copy's text sits
    // lower. The offset is given in world units and multiplied into the design units that the
    // rects use.
    EXPECT_FLOAT_EQ(
        original.Find("Bg/NameText")->rect->position.y - copy.Find("Bg/NameText")->rect->position.y,
        0.27f * ShopManager::kDesignPerWorld);
    EXPECT_FLOAT_EQ(original.Find("Bg/Icon")->rect->position.y - copy.Find("Bg/Icon")->rect->position.y,
                    0.17f * ShopManager::kDesignPerWorld);
    // The icon's own scale is one and a half times the original's, on top of the shrinking of the
    // whole card.
    EXPECT_FLOAT_EQ(copy.Find("Bg/Icon")->scale.x, original.Find("Bg/Icon")->scale.x * 1.5f);
    // The price is still written on the copy although its button is hidden.
    EXPECT_EQ(copy.Find("Bg/Button/Text")->Get<TextLabel>()->text, "1,500");
    // Background 0 belongs to the deal cards and background 1 to the cards of an ordinary section.
    // The fixture changes nothing but the deals, so a default ShopSettings names the same images.
    EXPECT_EQ(copy.Find("Bg")->Get<SpriteRenderer>()->image, ShopSettings{}.itemBackgrounds[0]);
    EXPECT_EQ(shop->itemParents[1]->Children()[0]->Find("Bg")->Get<SpriteRenderer>()->image,
              ShopSettings{}.itemBackgrounds[1]);
}

TEST_F(ShopManagerTest, TheBuyButtonTakesInputOnlyWhileTheCoinsCoverThePrice) {
    shop->Open();
    // One coin short, the exact price and a negative balance: the price itself is enough, so the
    // comparison must include equality.
    const std::vector<std::pair<int32_t, bool>> cases{{1499, false}, {1500, true}, {-10, false}};
    for (const auto& [coins, usable] : cases) {
        store.SetInt(Prefs::coins, coins);
        // The pop-up is opened again after each change of the coins, so the button has to be set
        // from the balance at that moment.
        shop->OpenPopup(0);
        EXPECT_TRUE(shop->popup->activeSelf);
        EXPECT_EQ(shop->buyButton->interactable, usable) << coins;
        EXPECT_EQ(shop->buyText->text, "1,500");
    }
    store.SetInt(Prefs::coins, 1499);
    // This call goes past the disabled button, so the purchase has to check the coins itself: with
    // 1499 against 1500 nothing is taken and nothing becomes owned.
    shop->BuyItem(0);
    EXPECT_EQ(store.GetInt(Prefs::coins), 1499);
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, 1)), 0);
}

TEST_F(ShopManagerTest, ACardTappedAndBoughtIsOwnedWithItsBadgeAndPopUp) {
    shop->Open();
    Step();
    // Cards are named after their shop position, so Item1 is the Owl. It lies in the holder of
    // section 1, because section 0 holds the deals.
    Click("Shop/List/Content/Holder1/Item1/Bg");
    ASSERT_TRUE(shop->popup->activeSelf);
    EXPECT_EQ(shop->popupName->text, "Owl");
    Click("Shop/Popup/Box/Buy");
    EXPECT_FALSE(shop->popup->activeSelf);
    EXPECT_EQ(store.GetInt(Prefs::coins), 1100);
    // Ownership is stored under the catalogue index, which is 2 for the Owl, and not under its
    // shop position 1.
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, 2)), 1);
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Notification, 4, Prefs::typeCharacter, 2)), 1);
    ASSERT_TRUE(shop->newItemPopup->activeSelf);
    // The Owl's rarity of 1 picks the background with the same index.
    EXPECT_EQ(shop->newItemBg->image, ShopSettings{}.rarityBackgrounds[1]);
    EXPECT_EQ(shop->newItemName->text, "Owl");
}

TEST_F(ShopManagerTest, GrantsShowTheirBackgroundAndAnUnknownItemIsRefused) {
    // Emote 4 is Laugh, the first after the four free ones. Emotes share one background, while
    // other items take theirs by rarity, as the Cap with rarity 3 does below.
    shop->GrantItem(Prefs::typeEmote, 4);
    EXPECT_EQ(shop->newItemBg->image, ShopSettings{}.emoteBackground);
    EXPECT_EQ(shop->newItemIcon->image, "emote_laugh.svg");
    shop->GrantItem(Prefs::typeHead, 1);
    EXPECT_EQ(shop->newItemBg->image, ShopSettings{}.rarityBackgrounds[3]);
    // The pop-up is closed before the refused grants, so that finding it closed afterwards shows
    // that none of them opened it.
    shop->CloseNewItem();
    // Three ways to miss the catalogues: a type beyond the two head entries, a category that does
    // not exist and a negative type. None may leave an ownership key behind.
    for (auto [category, type] :
         std::vector<std::pair<int32_t, int32_t>>{{Prefs::typeHead, 7}, {9, 0}, {0, -1}}) {
        shop->GrantItem(category, type);
        EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Owned, category, type)), 0);
    }
    EXPECT_TRUE(log.HasError("no item 7 of category 1 to grant"));
    EXPECT_FALSE(shop->newItemPopup->activeSelf);
    // An item granted meanwhile is gone at the next opening.
    shop->Open();
    // Item2 would be the Cap. Laugh was granted too, so only the Fox and the Owl are left to show.
    for (const SceneObject* card : shop->shopItems) EXPECT_NE(card->name, "Item2");
    EXPECT_EQ(shop->itemParents[2], nullptr) << "the head wear section had only the cap";
}

TEST_F(ShopManagerTest, ACardShownLargeInThePopUpTakesNoInputAndReplacesTheLastOne) {
    shop->Open();
    shop->SpawnShopItem(1, true, false);
    // Spawning into the pop-up a second time must remove the first card, which is why one live
    // child is expected below and not two.
    SceneObject* card = shop->SpawnShopItem(1, true, false);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Live(*shop->popupParent), 1u);
    EXPECT_FLOAT_EQ(card->scale.x, ShopManager::kPopupScale);
    EXPECT_FALSE(card->Find("Bg")->Get<Button>()->interactable);
    // Position 99 is outside the list of four, and the answer is a null pointer, which callers
    // have to expect.
    EXPECT_EQ(shop->SpawnShopItem(99, false, false), nullptr);
}

}  // namespace
}  // namespace turfswap::test
