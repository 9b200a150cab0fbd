// The customizer's window on the real menu screen, headless, with the game's
// catalogues and a store in memory, tapped as a player taps it: a granted hat
// in the tray with its badge, put on (stored, worn by the preview, the badge
// gone) and taken off again (the preview's default hat back); a new
// character chosen on its page, with the badge on its tab; the emote page
// taking emote 2 out of its slot and putting it back; the tabs held while a
// pop-up is open; the info panel up and down again on the next opening. It
// looks no path up while it stands open, and leaves pictures of the equipment
// and emote pages beside the test.
#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/CustomizerScreen.h"
#include "meta/EmoteStore.h"
#include "meta/Notification.h"
#include "meta/NotificationBadges.h"
#include "meta/Notifications.h"
#include "meta/ShopManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "tests/meta/StartFixture.h"
#include "tests/support/FakeRandom.h"

namespace turfswap::test {
namespace {

// Stands in for the real watch over pop-ups, so a test can open and close one by setting a flag.
struct SwitchedPopups final : PopupWatch {
    bool open = false;
    bool AnyPopupActive() const override { return open; }
};

constexpr int32_t kMallow = 1;  // bare-headed, Mallow wears head wear 4
constexpr int32_t kHat = 2;

class CustomizerScreenTest : public StartFixture {
protected:
    void SetUp() override {
        // The base class comes first, because the engine and the saved values used below belong to
        // it.
        StartFixture::SetUp();
        Prefs::FirstTimeSetup(store);
        // The badge objects are made before the notifications, which keep a pointer to them.
        badgeObjects = std::make_unique<NotificationBadges>(*engine);
        notifications =
            std::make_unique<Notifications>(NotificationsServices{store, log, badgeObjects.get()});
        Badges& badges = *notifications;
        emotes = std::make_unique<EmoteStore>(catalogue, store);
        emotes->InitializeEmotes();
        characters = std::make_unique<CharacterStore>(
            catalogue, CharacterStoreServices{store, log, cloth, *emotes, engine.get()});
        // Mallow is owned as well as selected, so the character page has one slot before a test
        // grants anything.
        store.SetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, kMallow), 1);
        store.SetInt(Prefs::CurrentCharacter, kMallow);
        customizer = std::make_unique<Customizer>(
            CustomizerServices{store, log, *characters, badges, random, popups, engine.get()});
        // The shop is here to hand out items the way the game does, with ownership and badge set
        // together.
        shop = std::make_unique<ShopManager>(
            *engine, ShopServices{store, log, wallet, badges, *characters, cloth, *emotes, ShopSettings{}});
        // The screen comes after the customizer, the character store and the badges that it is
        // given.
        screen = std::make_unique<CustomizerScreen>(
            *engine, CustomizerScreenServices{*customizer, *characters, badges});
        // Gathering needs the scene that holds the window, so it has to wait until the screen
        // exists.
        badgeObjects->Gather(engine->SceneOf(*screen->window)->Root(), *notifications);
    }
    // The objects go in the reverse of the order they were made, users before what they use, and
    // all before the base class tears down. Left to the destructor, they would go only after that.
    void TearDown() override {
        screen.reset();
        shop.reset();
        customizer.reset();
        characters.reset();
        emotes.reset();
        notifications.reset();
        StartFixture::TearDown();
    }
    // The name joins the item type and the item number, so equal numbers of different types do not
    // clash.
    static std::string Slot(int32_t type, int32_t item) {
        return "Customizer/Tray/Content/Slot" + std::to_string(type) + "_" + std::to_string(item);
    }
    // The badge switched on over a tray slot, if any.
    Notification* ShownBadge(const std::string& slot) {
        SceneObject* object = engine->Find(slot);
        if (!object) return nullptr;
        // A destroyed child can still be in the list, so it is skipped; otherwise a badge on its
        // way out would count as shown.
        for (const auto& child : object->Children())
            if (auto* badge = child->Get<Notification>(); badge && !child->Destroyed() && badge->isActive())
                return badge;
        return nullptr;
    }
    SceneObject& Hat() { return *screen->showCharacter->Find("Head/Hat"); }
    std::string HeadWearIcon(int32_t item) {
        return catalogue.Wear(WearKind::Head)[static_cast<size_t>(item)].icon;
    }

    // Loaded while the fixture is built, since cloth below already needs it. The problems are
    // dropped here; CatalogueDataTest checks the shipped files for them.
    CatalogueData catalogue = [] {
        std::vector<std::string> problems;
        return CatalogueData::ReadFolder(Assets() / "catalogues", problems, Assets() / "art");
    }();
    ClothStore cloth{catalogue};
    Wallet wallet{store};
    std::unique_ptr<NotificationBadges> badgeObjects;
    std::unique_ptr<Notifications> notifications;
    ScriptedRandom random;
    SwitchedPopups popups;
    std::unique_ptr<EmoteStore> emotes;
    std::unique_ptr<CharacterStore> characters;
    std::unique_ptr<Customizer> customizer;
    std::unique_ptr<ShopManager> shop;
    std::unique_ptr<CustomizerScreen> screen;
};

TEST_F(CustomizerScreenTest, AGrantedHatIsPutOnFromTheTrayAndTakenOffAgain) {
    // Granting before the window opens means the slot is there, badge included, when the tray is
    // first shown.
    shop->GrantItem(Prefs::typeHead, kHat);
    shop->CloseNewItem();
    screen->Open();
    Step(2);
    ASSERT_NE(engine->Find(Slot(Prefs::typeHead, kHat)), nullptr);
    EXPECT_NE(ShownBadge(Slot(Prefs::typeHead, kHat)), nullptr) << "a new item carries its badge";
    // No hat is saved, so the gear slot shows the word for its kind and no icon, although the
    // preview wears Mallow's default hat. The slot follows the saved wear, not the preview.
    EXPECT_EQ(screen->currentGear[1].text->text, "Head");
    EXPECT_FALSE(screen->currentGear[1].icon->Owner().activeSelf);

    // The tap goes to the slot's background, here and in the other tray taps.
    Click(Slot(Prefs::typeHead, kHat) + "/Bg");
    EXPECT_EQ(store.GetInt(Prefs::CurrentHead), kHat);
    EXPECT_TRUE(Hat().activeSelf);
    EXPECT_EQ(Hat().Get<SpriteRenderer>()->image, HeadWearIcon(kHat));
    EXPECT_TRUE(screen->currentGear[1].icon->Owner().activeSelf);
    EXPECT_EQ(screen->currentGear[1].icon->image, HeadWearIcon(kHat));
    // The saved mark is cleared by the tap itself, while the badge object is checked only after
    // another frame.
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Notification, 4, Prefs::typeHead, kHat)), 0);
    Step();
    EXPECT_EQ(ShownBadge(Slot(Prefs::typeHead, kHat)), nullptr) << "looked at, the badge is gone";

    // The same tap on a worn hat takes it off, so the slot works as a switch.
    Click(Slot(Prefs::typeHead, kHat) + "/Bg");
    EXPECT_EQ(store.GetInt(Prefs::CurrentHead), Prefs::kNoItem);
    EXPECT_TRUE(Hat().activeSelf);
    EXPECT_EQ(Hat().Get<SpriteRenderer>()->image, HeadWearIcon(4)) << "Mallow's own hat, never stored";
    EXPECT_FALSE(screen->currentGear[1].icon->Owner().activeSelf);
    // Taking the hat off leaves it owned.
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Owned, Prefs::typeHead, kHat)), 1);
}

TEST_F(CustomizerScreenTest, ACharacterChosenOnTheCharacterPageIsWornAndItsTabBadgeClears) {
    // Character 0 joins Mallow, which makes the two slots expected on the character page.
    shop->GrantItem(Prefs::typeCharacter, 0);
    shop->CloseNewItem();
    screen->Open();
    Step(2);
    // The pointer is kept through the changes of page, so the later checks look at the very same
    // badge.
    auto* tabBadge = engine->Find("Customizer/Tabs/Character/Badge")->Get<Notification>();
    EXPECT_TRUE(tabBadge->isActive()) << "the new character is one tab away";
    Click("Customizer/Tabs/Character");
    ASSERT_TRUE(screen->charInfoBox->activeSelf);
    ASSERT_EQ(screen->traySlots.size(), 2u);
    EXPECT_FALSE(tabBadge->isActive()) << "not on its own tab";

    Click(Slot(Prefs::typeCharacter, 0) + "/Bg");
    // The tap saves the character and the avatar together, then the preview, the gear slot and the
    // long name follow.
    EXPECT_EQ(store.GetInt(Prefs::CurrentCharacter), 0);
    EXPECT_EQ(store.GetInt(Prefs::CurrentAvatar), 0);
    EXPECT_EQ(screen->showCharacter->Find("Head")->Get<SpriteRenderer>()->image,
              catalogue.characters[0].parts.head);
    EXPECT_FALSE(Hat().activeSelf) << "Pip has no hat of its own";
    EXPECT_EQ(screen->currentGear[0].text->text, catalogue.characters[0].name);
    EXPECT_EQ(screen->longName->text, catalogue.characters[0].longName);
    // On its own page the tab's badge is off in any case, so the test moves to another tab to see
    // that the badge was really cleared and not just hidden.
    Click("Customizer/Tabs/Equipment");
    EXPECT_FALSE(tabBadge->isActive()) << "looked at, the character's badge is gone";
    // The mark above the single items, saved without type or number, is back at 0 too.
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Notification, 4)), 0);
}

TEST_F(CustomizerScreenTest, TheEmotePageTakesEmoteTwoOutOfItsSlotAndPutsItBack) {
    screen->Open();
    Step();
    Click("Customizer/Tabs/Emotes");
    ASSERT_TRUE(screen->emoteBox->activeSelf);
    EXPECT_EQ(screen->infoText->text, "EMOTES");
    EXPECT_EQ(screen->infoShadow->text, "EMOTES");
    // No emote was granted in this test; the four come from the emote store.
    ASSERT_EQ(screen->traySlots.size(), 4u) << "the four emotes every player owns";
    EXPECT_TRUE(engine->Find(Slot(Prefs::typeEmote, 2) + "/Check")->activeSelf);

    // Emote 2 starts in slot 2, so the tap empties that slot, its icon and name go, and the check
    // mark on the tray slot is switched off. The emote itself stays in the tray.
    Click(Slot(Prefs::typeEmote, 2) + "/Bg");
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::CurrentEmotes, 2)), Prefs::kNoItem);
    EXPECT_FALSE(screen->currentEmotes[2].icon->Owner().activeSelf);
    EXPECT_EQ(screen->currentEmotes[2].text->text, "");
    EXPECT_FALSE(engine->Find(Slot(Prefs::typeEmote, 2) + "/Check")->activeSelf);

    // A tap on an emote that is in no slot puts it into the lowest empty one. That is slot 2
    // again, because the tap before freed it and no lower slot is empty.
    Click(Slot(Prefs::typeEmote, 2) + "/Bg");
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::CurrentEmotes, 2)), 2) << "back into the lowest empty slot";
    EXPECT_TRUE(screen->currentEmotes[2].icon->Owner().activeSelf);
    EXPECT_EQ(screen->currentEmotes[2].text->text, catalogue.emotes[2].name);
    EXPECT_TRUE(engine->Find(Slot(Prefs::typeEmote, 2) + "/Check")->activeSelf);
}

TEST_F(CustomizerScreenTest, TabsShowTheirPagesButNotWhileAPopUpIsOpen) {
    screen->Open();
    Step();
    // The page is a pointer to a member, so that each row can name the box it expects to be open;
    // chosen is the place of its tab in screen->tabs.
    struct Case {
        const char* tab;
        SceneObject* CustomizerScreen::*page;
        size_t chosen;
        const char* title;
    };
    // The window opens on the equipment page, so that row comes last and each row is a real change
    // of page.
    const std::vector<Case> cases{{"Character", &CustomizerScreen::charInfoBox, 0, "EQUIPPED"},
                                  {"Emotes", &CustomizerScreen::emoteBox, 2, "EMOTES"},
                                  {"Equipment", &CustomizerScreen::equipmentBox, 1, "EQUIPPED"}};
    for (const Case& c : cases) {
        popups.open = true;
        // The title is noted before the tap and must be the same after it, since an open pop-up
        // holds the tabs.
        const std::string before = screen->infoText->text;
        Click(std::string("Customizer/Tabs/") + c.tab);
        EXPECT_EQ(screen->infoText->text, before) << c.tab << " while a pop-up is open";
        popups.open = false;
        Click(std::string("Customizer/Tabs/") + c.tab);
        // The raw pointer is needed because unique_ptr has no operator for pointers to members.
        EXPECT_TRUE((screen.get()->*c.page)->activeSelf) << c.tab;
        EXPECT_EQ(screen->infoText->text, c.title) << c.tab;
        // All tabs are measured, not just the chosen one, so a tab that stayed tall after the
        // change would show.
        for (size_t i = 0; i < screen->tabs.size(); ++i)
            EXPECT_FLOAT_EQ(screen->tabs[i]->Owner().Parent()->rect->sizeDelta.y,
                            i == c.chosen ? CustomizerScreen::kChosenTabHeight : CustomizerScreen::kTabHeight)
                << c.tab << " tab " << i;
    }
    // The last row went from emotes to equipment, so the emote page must have been closed on the
    // way.
    EXPECT_FALSE(screen->emoteBox->activeSelf);
}

TEST_F(CustomizerScreenTest, TheInfoPanelGoesUpAndDownAndIsDownOnTheNextOpening) {
    screen->Open();
    Step();
    Click("Customizer/Stage/Info");
    // The state changes with the tap, but the panel needs some frames to reach its full height,
    // hence the steps before the scale is read.
    EXPECT_TRUE(customizer->stateUp);
    Step(20);
    EXPECT_FLOAT_EQ(customizer->infoPanel->scale.y, 1);
    EXPECT_EQ(screen->longName->text, catalogue.characters[kMallow].longName);
    screen->Close();
    // Closing the window takes the state down too; without that the panel would be up on the next
    // opening.
    EXPECT_FALSE(customizer->stateUp);
    screen->Open();
    Step(20);
    // The panel shrinks to nearly nothing, so the check allows a small rest instead of asking for
    // exactly 0.
    EXPECT_LT(customizer->infoPanel->scale.y, 0.05f);
    Click("Customizer/Stage/Info");
    Step(20);
    // The panel was brought up again just before; this time it goes down by its own close area and
    // not by the info button.
    Click("Customizer/InfoPanel/Close");
    EXPECT_FALSE(customizer->stateUp) << "a tap on the panel takes it down";
    Step(20);
    EXPECT_LT(customizer->infoPanel->scale.y, 0.05f);
}

TEST_F(CustomizerScreenTest, TheOpenWindowLooksNoPathUpAndLeavesPicturesOfItsPages) {
    // Two hats, a body wear and an emote beyond the four owned from the start fill the pages for
    // the pictures.
    for (auto [type, item] : std::vector<std::pair<int32_t, int32_t>>{
             {Prefs::typeHead, 0}, {Prefs::typeHead, kHat}, {Prefs::typeBody, 1}, {Prefs::typeEmote, 5}})
        shop->GrantItem(type, item);
    shop->CloseNewItem();
    // The body wear is saved directly and before opening, so the preview is dressed with it from
    // the first frame.
    store.SetInt(Prefs::CurrentBody, 1);
    screen->Open();
    // The frames let the opening finish, so that the look-ups it needs are not counted below.
    Step(30);
    // The count runs on from earlier look-ups, so two readings are compared. No tap or search by
    // path may stand between them, as it could raise the count itself.
    const auto lookups = SceneObject::PathLookups();
    Step(10);
    EXPECT_EQ(SceneObject::PathLookups(), lookups) << "the open window looks no path up frame by frame";
    EXPECT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/customizer_equipment.png"));
    Click("Customizer/Tabs/Emotes");
    // The new page gets time to settle before its picture is taken.
    Step(30);
    EXPECT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/customizer_emotes.png"));
}

}  // namespace
}  // namespace turfswap::test
