// The customizer's pages over a real store and character store: putting on
// and taking off wear with the preview dressed anew, the current slots, the
// emote slots' take-out, fill and full-set replacement, the tray's owned
// items and their badges, the tabs held while a pop-up is open, and stored
// numbers the catalogues do not know.
#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/Customizer.h"
#include "meta/EmoteStore.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "profile/Prefs.h"
#include "tests/support/CharacterObject.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace turfswap::test {
namespace {

// Two characters (1 wears hat 0 when bare-headed), three hats, two body
// wears, one hand and tail item, six emotes.
CatalogueData Catalogue() {
    // Item numbers in the store are positions in these lists, so adding an entry at the front
    // would shift the numbers the tests use.
    CatalogueData c;
    for (int i = 0; i < 2; ++i) {
        CharacterData ch;
        ch.name = "C" + std::to_string(i);
        ch.iconSprite = "icon" + std::to_string(i) + ".svg";
        ch.parts = {"head.svg", "torso.svg", "tail.svg"};
        c.characters.push_back(ch);
    }
    // Only character 1 is given a default hat here, and it is hat 0, a valid position that differs
    // from hat 2, the one the first test puts on.
    c.characters[1].defaultHat = 0;
    // The wear lists go head, body, hands, tail. The fourth value is the rarity, equal to the
    // hat's own number here, so Hat1 is expected in the tray with rarity 1.
    for (int i = 0; i < 3; ++i)
        c.wear[0].push_back({"Hat" + std::to_string(i), "hat" + std::to_string(i) + ".svg", 0, i, {}});
    c.wear[1] = {{"Coat", "coat.svg", 0, 2, {}}, {"Vest", "vest.svg", 0, 0, {}}};
    c.wear[2] = {{"Glove", "glove.svg", 0, 3, {}}};
    c.wear[3] = {{"Bow", "bow.svg", 0, 1, {}}};
    // Six emotes against five slots: a set with no gap still leaves one emote to swap in.
    for (int i = 0; i < 6; ++i)
        c.emotes.push_back({"E" + std::to_string(i), "e" + std::to_string(i) + ".svg", 0});
    c.emoteBubble = "bubble.svg";
    return c;
}

struct RecordingBadges final : Badges {
    // Each call is kept as (sector, sub, item) in call order, so a test can read the latest one
    // with back().
    std::vector<std::tuple<int32_t, int32_t, int32_t>> removed, views, dynamic;
    void AddBadge(BadgePath) override {}
    void RemoveBadge(BadgePath p) override { removed.emplace_back(p.sector, p.sub, p.item); }
    // Returns null, so the customizer runs here without a badge object; what it asked for is still
    // recorded.
    SceneObject* DynamicBadge(BadgePath p, SceneObject&) override {
        dynamic.emplace_back(p.sector, p.sub, p.item);
        return nullptr;
    }
    void ChangeView(BadgePath p) override { views.emplace_back(p.sector, p.sub, p.item); }
};

struct OpenPopup final : PopupWatch {
    bool open = false;
    bool AnyPopupActive() const override { return open; }
};

class CustomizerTest : public ::testing::Test {
protected:
    // The store must be set up before anything is read from it. After this the emote slots hold 0,
    // 1, 2, 3 and -1, and character 0 is marked as owned. The preview is handed over as a plain
    // pointer; the fixture stays its owner.
    void SetUp() override {
        Prefs::FirstTimeSetup(store);
        emotes.InitializeEmotes();
        store.SetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, 0), 1);
        customizer.showCharacter = preview.get();
    }
    void Own(int32_t type, int32_t item) { store.SetInt(Prefs::Key(Prefs::Owned, type, item), 1); }
    int32_t Slot(int32_t i) { return store.GetInt(Prefs::Key(Prefs::CurrentEmotes, i)); }
    std::vector<int32_t> Slots() {
        std::vector<int32_t> s;
        for (int32_t i = 0; i < Customizer::kEmoteSlots; ++i) s.push_back(Slot(i));
        return s;
    }
    // The tray slot of an item; the tray's size when it has none.
    size_t TrayIndex(int32_t type, int32_t item) {
        // Items are matched by type and number, since the same number occurs in several types. A
        // miss gives a position one past the end, on which tray.at() throws.
        for (size_t i = 0; i < customizer.tray.size(); ++i)
            if (customizer.tray[i].type == type && customizer.tray[i].subType == item) return i;
        return customizer.tray.size();
    }
    // The result of Find is dereferenced unchecked, so the preview object must have a Head/Hat
    // child.
    SceneObject& Hat() { return *preview->Find("Head/Hat"); }

    // Members are built in the order they are declared: the stores and the fakes have to stand
    // above the customizer that is given them. The preview comes after it, which is why SetUp
    // connects the two.
    MemoryStore store;
    RecordingLog log;
    CatalogueData catalogue = Catalogue();
    ClothStore cloth{catalogue};
    EmoteStore emotes{catalogue, store};
    CharacterStore chars{catalogue, CharacterStoreServices{store, log, cloth, emotes}};
    RecordingBadges badges;
    ScriptedRandom random;
    OpenPopup popups;
    Customizer customizer{CustomizerServices{store, log, chars, badges, random, popups}};
    std::unique_ptr<SceneObject> preview = CharacterObject();
};

TEST_F(CustomizerTest, TappingAWornHeadTakesItOffAndThePreviewShowsTheDefaultHat) {
    // Hat 2 is owned but not worn, so opening must fall back to hat 0 of character 1. That tells
    // the default apart from a chosen hat.
    Own(Prefs::typeHead, 2);
    store.SetInt(Prefs::CurrentCharacter, 1);
    customizer.Open();
    EXPECT_EQ(Hat().Get<SpriteRenderer>()->image, "hat0.svg") << "opening dresses the preview";
    customizer.TapTrayItem(TrayIndex(Prefs::typeHead, 2));
    EXPECT_EQ(store.GetInt(Prefs::CurrentHead), 2);
    EXPECT_TRUE(Hat().activeSelf);
    EXPECT_EQ(Hat().Get<SpriteRenderer>()->image, "hat2.svg");
    EXPECT_EQ(customizer.currentGear[1].icon, "hat2.svg");

    // The same tap now takes the hat off. The position is looked up again, so the test does not
    // depend on the tray keeping its order after a tap.
    customizer.TapTrayItem(TrayIndex(Prefs::typeHead, 2));
    EXPECT_EQ(store.GetInt(Prefs::CurrentHead), Prefs::kNoItem);
    EXPECT_TRUE(Hat().activeSelf);
    EXPECT_EQ(Hat().Get<SpriteRenderer>()->image, "hat0.svg");  // character 1's default, never stored
    EXPECT_EQ(customizer.currentGear[1].icon, "");
    // Taking a hat off clears the current slot and leaves the ownership mark alone.
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Owned, Prefs::typeHead, 2)), 1);
}

TEST_F(CustomizerTest, EmptyGearSlotsShowTheirLabelsWithoutIcons) {
    customizer.Open();
    EXPECT_EQ(customizer.currentGear[0].text, "C0");
    EXPECT_EQ(customizer.currentGear[0].icon, "icon0.svg");
    const std::array<std::string, 3> labels = {"Head", "Body", "Hands"};
    // Slot 0 is the character and is filled; slots 1 to 3 are wear, hence labels[i - 1].
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(customizer.currentGear[i].text, labels[i - 1]);
        EXPECT_EQ(customizer.currentGear[i].icon, "");
    }
}

TEST_F(CustomizerTest, EmoteSlotsTakeOutAndRefillTheLowestEmptySlot) {
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 1, 2, 3, -1}));
    customizer.Open();
    customizer.Toggle(Customizer::kEmotes);
    // A tap on an emote already in the set takes it out. Its slot becomes -1 and the others keep
    // their places instead of moving up.
    customizer.TapTrayItem(TrayIndex(Prefs::typeEmote, 2));
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 1, -1, 3, -1}));
    EXPECT_EQ(customizer.currentEmotes[2].icon, "");
    // The emote stays in the tray, unchecked; at() would throw if it had gone.
    EXPECT_FALSE(customizer.tray.at(TrayIndex(Prefs::typeEmote, 2)).checked);
    // The removed badge path carries -1 as its item after a take-out, and the emote's number, 2,
    // after the refill below.
    EXPECT_EQ(badges.removed.back(), std::make_tuple(4, 5, -1));

    customizer.TapTrayItem(TrayIndex(Prefs::typeEmote, 2));
    // Slots 2 and 4 were both empty, and the emote goes to 2, the lower. With a gap found this way
    // no random number is drawn, as the count at the end checks.
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 1, 2, 3, -1}));
    EXPECT_EQ(customizer.currentEmotes[2].text, "E2");
    EXPECT_TRUE(customizer.tray.at(TrayIndex(Prefs::typeEmote, 2)).checked);
    EXPECT_EQ(badges.removed.back(), std::make_tuple(4, 5, 2));
    EXPECT_EQ(random.intDraws, 0);
}

TEST_F(CustomizerTest, AFullSetReplacesASlotDrawnAmongAllFive) {
    Own(Prefs::typeEmote, 5);
    customizer.Open();
    customizer.Toggle(Customizer::kEmotes);
    // The scripted draw is the slot number, so 4 puts emote 5 in the last slot.
    random.ints = {4};
    customizer.TapTrayItem(TrayIndex(Prefs::typeEmote, 5));
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 1, 2, 3, 5}));
    random.ints = {1};
    Own(Prefs::typeEmote, 4);
    // Emote 4 became owned after the tray was filled. Choosing the tab again, though it is already
    // showing, fills the tray anew so that the emote can be found.
    customizer.Toggle(Customizer::kEmotes);
    customizer.TapTrayItem(TrayIndex(Prefs::typeEmote, 4));
    // The draw of 1 makes emote 4 replace emote 1, and the other four slots stay as they were.
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 4, 2, 3, 5}));
    // One draw per tap, the first included, although slot 4 still held -1 when that tap came.
    EXPECT_EQ(random.intDraws, 2);
}

TEST_F(CustomizerTest, TheEquipmentTrayHoldsEveryOwnedWearKindWithItsBadge) {
    Own(Prefs::typeHead, 1);
    Own(Prefs::typeHands, 0);
    Own(Prefs::typeTail, 0);
    Own(Prefs::typeEmote, 5);  // not wear
    customizer.Open();
    // An assertion that stops the test, because the lines below index the tray up to 2. The order
    // is by kind: head, hands, tail.
    ASSERT_EQ(customizer.tray.size(), 3u);
    EXPECT_EQ(customizer.tray[0].text, "Hat1");
    EXPECT_EQ(customizer.tray[0].rarity, 1);
    EXPECT_EQ(customizer.tray[1].text, "Glove");
    EXPECT_EQ(customizer.tray[2].text, "Bow");
    EXPECT_EQ(customizer.tray[2].type, Prefs::typeTail);

    customizer.TapTrayItem(TrayIndex(Prefs::typeTail, 0));
    EXPECT_EQ(store.GetInt(Prefs::CurrentTail), 0);
    // The tail's badges sit under sub 4, while emotes use sub 5, and the item is the tapped
    // number.
    EXPECT_EQ(badges.removed.back(), std::make_tuple(4, 4, 0));
    EXPECT_EQ(badges.views.back(), std::make_tuple(4, 1, -1));
}

TEST_F(CustomizerTest, TabsDoNothingWhileAPopupIsOpen) {
    customizer.Open();
    // The flag is read when a tab is chosen, so both the section and its title must stay as Open
    // left them.
    popups.open = true;
    customizer.Toggle(Customizer::kEmotes);
    EXPECT_EQ(customizer.section, Customizer::kEquipment);
    EXPECT_EQ(customizer.title, "EQUIPPED");
    popups.open = false;
    customizer.Toggle(Customizer::kEmotes);
    EXPECT_EQ(customizer.section, Customizer::kEmotes);
    EXPECT_EQ(customizer.title, "EMOTES");
    EXPECT_EQ(customizer.chosenTab, 2);
}

TEST_F(CustomizerTest, UnknownStoredNumbersShowEmptyAndAreLoggedOnce) {
    // The catalogue has hats 0 to 2 and emotes 0 to 5, so 40, 77 and 90 are all past the end.
    store.SetInt(Prefs::CurrentHead, 40);
    store.SetInt(Prefs::Key(Prefs::CurrentEmotes, 1), 77);
    Own(Prefs::typeHead, 90);  // owned past the catalogue's end
    customizer.Open();
    // Going to the other tab and back shows the pages again, which would repeat the errors if each
    // showing logged them. The count below stays at two.
    customizer.Toggle(Customizer::kEmotes);
    customizer.Toggle(Customizer::kEquipment);
    EXPECT_EQ(customizer.currentGear[1].icon, "");
    EXPECT_EQ(customizer.currentEmotes[1].icon, "");
    EXPECT_EQ(customizer.currentEmotes[1].subType, -1);
    EXPECT_TRUE(customizer.tray.empty());
    EXPECT_EQ(log.errors.size(), 2u);
    // Nothing stored is rewritten by reading it; a tap fills the damaged slot as an empty one.
    EXPECT_EQ(store.GetInt(Prefs::CurrentHead), 40);
    EXPECT_EQ(Slot(1), 77);
    Own(Prefs::typeEmote, 5);
    customizer.Toggle(Customizer::kEmotes);
    customizer.TapTrayItem(TrayIndex(Prefs::typeEmote, 5));
    // Slot 1, holding the unknown 77, is taken before the empty slot 4, because it is the lower of
    // the two.
    EXPECT_EQ(Slot(1), 5);
}

}  // namespace
}  // namespace turfswap::test
