// The first-run welcome on the main scene: the proposed nickname used when
// nothing is typed, the typed one checked rule by rule with continue usable
// only while nothing fails, the chosen starter the only one owned and the
// one worn, the terms tick and the links, and the region list: the pinned
// region until the room service's regions come, then those, nearest first.
#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/EmoteStore.h"
#include "meta/InfoScript.h"
#include "meta/NicknameRules.h"
#include "meta/WelcomeHandler.h"
#include "platform/engine/Button.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "tests/meta/StartFixture.h"

namespace turfswap::test {
namespace {

// The screen runs on the game's own catalogue with real character, cloth and emote stores, and the
// two callbacks handed to it are merely counted: `continued` for going on, `fetches` for asking
// after the regions. GoogleTest builds a new fixture for each test, so both counts start at zero.
class WelcomeHandlerTest : public StartFixture {
protected:
    void SetUp() override {
        // The base goes first because the engine is used right after it; the scene and the
        // first-time values are then in place before the handler is built.
        StartFixture::SetUp();
        engine->LoadScene("match");
        Prefs::FirstTimeSetup(store);
        // The character store is given these two by dereferencing their pointers, so both must
        // exist before it is made.
        cloth = std::make_unique<ClothStore>(catalogue);
        emotes = std::make_unique<EmoteStore>(catalogue, store);
        characters = std::make_unique<CharacterStore>(
            catalogue, CharacterStoreServices{store, log, *cloth, *emotes, engine.get()});
        // With a single word to draw from in each list, the proposed name is sure to begin with
        // "BoldOwl", while its ending is left open.
        welcome = std::make_unique<WelcomeHandler>(
            *engine, WelcomeServices{store, NicknameWords{{"Bold"}, {"Owl"}, 9999}, characters.get(),
                                     [this] { ++continued; }, [this] { ++fetches; }});
    }
    // Shows the screen and draws it once, so its controls take the pointer.
    void ShowWelcome() {
        welcome->Show();
        Step();
    }
    bool Owned(int32_t character) {
        // Ownership is one number per character under a key made of the type and the index, with 1
        // meaning owned.
        return store.GetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, character)) == 1;
    }
    // Clears the field and types a name, as the player would.
    void Retype(const std::string& name) {
        // The click gives the field the focus that the keys need. Twenty backspaces are more than
        // the longest name typed in these tests, 13 letters, so nothing of the previous name is
        // left. An empty `name` just clears the field.
        Click("Welcome/Card/Name/Input");
        for (size_t i = 0; i < 20; ++i) Key("backspace");
        Type(name);
    }

    std::vector<std::string> problems;
    // Reading the catalogue reports into `problems`, so that list must be declared first. The
    // catalogue in turn stays above the stores built on it, so that it outlives them.
    CatalogueData catalogue = CatalogueData::ReadFolder(Assets() / "catalogues", problems, Assets() / "art");
    std::unique_ptr<ClothStore> cloth;
    std::unique_ptr<EmoteStore> emotes;
    std::unique_ptr<CharacterStore> characters;
    std::unique_ptr<WelcomeHandler> welcome;
    int continued = 0;
    int fetches = 0;
};

// The proposal sits in the field's placeholder while the text stays empty, yet it is stored as the
// nickname at once. The first starter already counts as chosen, although the character hint is
// still on because nobody has clicked one.
TEST_F(WelcomeHandlerTest, AFirstShowingProposesAValidNameWithTheFirstStarter) {
    EXPECT_FALSE(welcome->Shown());
    ShowWelcome();
    EXPECT_TRUE(welcome->Shown());
    const std::string proposed = welcome->nameInput->placeholder;
    EXPECT_EQ(proposed.rfind("BoldOwl", 0), 0u) << proposed;
    EXPECT_EQ(NicknameRules::NameProblems(proposed), "");
    EXPECT_EQ(welcome->nameInput->text, "");
    EXPECT_EQ(store.GetString(Prefs::OwnNickName), proposed);
    EXPECT_EQ(welcome->chosen, 0);
    EXPECT_TRUE(welcome->continueButton->interactable);
    EXPECT_EQ(welcome->errorInfoText->text, "");
    // The starters show as the catalogue draws them.
    EXPECT_EQ(welcome->icon1->image, catalogue.characters[1].iconSprite);
    EXPECT_EQ(welcome->name1->text, catalogue.characters[1].name);
    EXPECT_TRUE(welcome->characterNotiParent->activeSelf);
}

// "A_b" breaks two rules and gets both messages joined, the one about length first. "Pip the fox"
// has an acceptable length of eleven, but its spaces count as special characters.
TEST_F(WelcomeHandlerTest, ABadNameKeepsContinueUnusableAndSaysWhy) {
    struct Case {
        std::string typed;
        std::string messages;
    };
    const std::string shortName(NicknameRules::kTooShort), longName(NicknameRules::kTooLong),
        special(NicknameRules::kSpecial);
    // "Pippa" has to stay last: it is the one valid name, so continue closes the screen with it
    // and the loop ends there.
    const std::vector<Case> cases = {
        {"Abc", shortName},           {"Abcdefghijklm", longName}, {"Ab_d", special},
        {"A_b", shortName + special}, {"Pip the fox", special},    {"Pippa", ""},
    };
    ShowWelcome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Retype(c.typed);
        EXPECT_EQ(welcome->nameInput->text, c.typed);
        EXPECT_EQ(welcome->errorInfoText->text, c.messages);
        EXPECT_EQ(welcome->continueButton->interactable, c.messages.empty());
        EXPECT_EQ(welcome->nameNotiParent->activeSelf, !c.messages.empty());
        EXPECT_EQ(welcome->continueLabel->color,
                  c.messages.empty() ? welcome->usableLabel : welcome->unusableLabel);
        // The store follows the field even while the name breaks a rule; what holds such a name
        // back is the button that cannot be used.
        EXPECT_EQ(store.GetString(Prefs::OwnNickName), c.typed);
        Click("Welcome/Card/Continue");
        EXPECT_EQ(continued, c.messages.empty() ? 1 : 0);
        if (continued) break;
    }
    EXPECT_FALSE(welcome->Shown());
}

// Typing "Abc" first makes the button unusable, so the emptied field has to bring it back. Empty
// is not treated as too short: the stored name is simply empty until continue writes the proposed
// one over it.
TEST_F(WelcomeHandlerTest, AnEmptiedFieldFallsBackToTheProposedName) {
    ShowWelcome();
    Retype("Abc");
    Retype("");
    EXPECT_EQ(store.GetString(Prefs::OwnNickName), "");
    EXPECT_TRUE(welcome->continueButton->interactable);
    Click("Welcome/Card/Continue");
    ASSERT_EQ(continued, 1);
    // Going on with nothing typed plays under the proposed name, not under none.
    EXPECT_EQ(store.GetString(Prefs::OwnNickName), welcome->nameInput->placeholder);
}

// A choice moves ownership instead of adding to it: clicking one starter takes the other away, and
// clicking back reverses that. The avatar and the chat icon follow the character with the same
// click.
TEST_F(WelcomeHandlerTest, TheChosenStarterIsTheOnlyOneOwnedAndIsWorn) {
    ShowWelcome();
    Click("Welcome/Card/Starters/Starter1");
    EXPECT_EQ(welcome->chosen, 1);
    EXPECT_FALSE(Owned(0));
    EXPECT_TRUE(Owned(1));
    EXPECT_EQ(store.GetInt(Prefs::CurrentCharacter), 1);
    EXPECT_EQ(store.GetInt(Prefs::CurrentAvatar), 1);
    EXPECT_EQ(store.GetInt(Prefs::ChatIcon), 1);
    EXPECT_EQ(characters->OwnCharacter(), 1);
    EXPECT_EQ(welcome->icon1->color, welcome->chosenColor);
    EXPECT_EQ(welcome->icon0->color, welcome->disColor);
    EXPECT_FALSE(welcome->characterNotiParent->activeSelf);
    Click("Welcome/Card/Starters/Starter0");
    EXPECT_TRUE(Owned(0));
    EXPECT_FALSE(Owned(1));
}

TEST_F(WelcomeHandlerTest, TheTickAndTheLinks) {
    // The clicks on the links are answered by this object, so it has to exist before them.
    InfoScript info(*engine, pages,
                    PageLinks{"https://pages.test/privacy", "https://pages.test/terms", "", ""});
    ShowWelcome();
    EXPECT_TRUE(welcome->termsNotiParent->activeSelf);
    Click("Welcome/Card/Terms/Tick");
    EXPECT_TRUE(welcome->privacyAccepted);
    EXPECT_TRUE(welcome->privacyTick->activeSelf);
    EXPECT_FALSE(welcome->termsNotiParent->activeSelf);
    Click("Welcome/Card/Terms/TermsLink");
    Click("Welcome/Card/Terms/PrivacyLink");
    // The terms were clicked first and so open first, although `PageLinks` is given the privacy
    // address before them.
    EXPECT_EQ(pages.opened,
              (std::vector<std::string>{"https://pages.test/terms", "https://pages.test/privacy"}));
    Retype("Abc");
    Click("Welcome/Card/Continue");  // unusable: nothing happens
    // Four letters are just enough, where "Abc" was one short.
    Retype("Abcd");
    Click("Welcome/Card/Continue");
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(welcome->nameNotiParent->activeSelf);
    // No starter is clicked in this test, so it is going on that puts the character hint out.
    EXPECT_FALSE(welcome->characterNotiParent->activeSelf);
}

// `Show` asks for the regions once, and the answer arrives later through `RegionsFetched`, which
// the test calls itself. Until then the pinned code stands alone, in capitals and without a ping.
TEST_F(WelcomeHandlerTest, TheRegionListIsThePinnedRegionUntilTheRegionsComeNearestFirst) {
    store.SetString(Prefs::BestRegion, "us");
    ShowWelcome();
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(welcome->dropdown->options, std::vector<std::string>{"US"});
    // "us" and "asia" tie at 23 and must come out in the order they went in, so the sorting has to
    // be stable.
    welcome->RegionsFetched({{"eu", 40}, {"us", 23}, {"asia", 23}, {"sa", 90}});
    EXPECT_EQ(welcome->dropdown->options,
              (std::vector<std::string>{"US 23ms", "ASIA 23ms", "EU 40ms", "SA 90ms"}));
    ASSERT_EQ(welcome->regions.size(), 4u);
    EXPECT_EQ(welcome->regions[1].code, "asia") << "equal pings keep the service's order";
    Step();
    EXPECT_EQ(engine->Find("Welcome/Card/Region/Choice/Label")->Get<TextLabel>()->text, "US 23ms");
    // The open list lies over the starters and takes the click; the choice is read nowhere.
    Click("Welcome/Card/Region/Choice");
    ASSERT_TRUE(welcome->dropdown->IsOpen());
    Click("Welcome/Card/Region/Choice/List/Item3");
    EXPECT_EQ(welcome->dropdown->value, 3);
    EXPECT_EQ(welcome->chosen, 0);
    EXPECT_EQ(store.GetString(Prefs::BestRegion), "us");
    // No regions (the service cannot be asked): the pinned one alone again.
    welcome->RegionsFetched({});
    EXPECT_EQ(welcome->dropdown->options, std::vector<std::string>{"US"});
    // The value was 3, a place that a list of one entry no longer has, so it must go back to 0
    // along with the options.
    EXPECT_EQ(welcome->dropdown->value, 0);
    Click("Welcome/Card/Continue");
    // Neither the empty answer nor going on asks for the regions a second time.
    EXPECT_EQ(fetches, 1);
}

}  // namespace
}  // namespace turfswap::test
