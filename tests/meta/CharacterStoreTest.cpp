// Dressing the characters and keeping the player's selection: hats and body
// wear on a character object, the default hat that is shown but never
// stored, the hat poses, stepping over owned characters, catalogue look-ups,
// and the selection read back by a new store.
#include "meta/CharacterClothUpdater.h"
#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/EmoteStore.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "tests/support/CharacterObject.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace turfswap::test {
namespace {

// The object must have a Head/Hat child, since the result of Find is dereferenced without a check;
// the same holds for the two helpers below.
SceneObject& Hat(SceneObject& character) {
    return *character.Find("Head/Hat");
}
SceneObject& Wear(SceneObject& character) {
    return *character.Find("Torso/Wear");
}
const SpriteRenderer& Sprite(SceneObject& object) {
    return *object.Get<SpriteRenderer>();
}

// Four characters (2 wears hat 1 when bare-headed, 3 has no hat poses), three
// hats (hat 2 sits higher), two body wears, one hand and tail item, five emotes.
CatalogueData Catalogue() {
    CatalogueData c;
    for (int i = 0; i < 4; ++i) {
        CharacterData ch;
        const std::string n = std::to_string(i);
        ch.name = "C" + n;
        ch.longName = "Character " + n;
        ch.description = "About " + n;
        ch.iconSprite = "icon" + n + ".svg";
        ch.handSprite = "hand" + n + ".svg";
        ch.parts = {"head" + n + ".svg", "torso" + n + ".svg", "tail" + n + ".svg"};
        ch.rarity = i;
        if (i == 2) ch.defaultHat = 1;
        // Character 3 is left without poses on purpose, for the test of a hat that cannot be
        // placed.
        if (i != 3) {
            HatDefaults hat;
            for (int p = 0; p < kHatPoseCount; ++p) {
                // Each pose gets its own numbers, so a mix-up shows: pose 3 has x 0.3 and rotation
                // 15, pose 0 has x 0 and rotation 0, and all of them have y 0.4.
                hat.position[static_cast<size_t>(p)] = {0.1f * static_cast<float>(p), 0.4f};
                hat.rotation[static_cast<size_t>(p)] = 5.0f * static_cast<float>(p);
                hat.scale[static_cast<size_t>(p)] = {1, 1};
            }
            ch.hatDefaults = hat;
        }
        c.characters.push_back(ch);
    }
    for (int i = 0; i < 3; ++i)
        c.wear[0].push_back({"Hat" + std::to_string(i), "hat" + std::to_string(i) + ".svg", 0, 1, {}});
    // These values are added to the pose of the character: 0.1 to y, 3 to the rotation and 0.2 to
    // the x scale.
    c.wear[0][2].hatRelative = HatRelative{{0, 0.1f}, 3, {0.2f, 0}};
    c.wear[1] = {{"Coat", "coat.svg", 0, 2, {}}, {"Vest", "vest.svg", 0, 0, {}}};
    c.wear[2] = {{"Glove", "glove.svg", 0, 3, {}}};
    c.wear[3] = {{"Bow", "bow.svg", 0, 0, {}}};
    // Five emotes make this the longest list of the catalogue, and one more than the four that are
    // owned from the start.
    for (int i = 0; i < 5; ++i)
        c.emotes.push_back({"E" + std::to_string(i), "e" + std::to_string(i) + ".svg", 0});
    c.emoteBubble = "bubble.svg";
    return c;
}

class CharacterStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first-time values are written before the store is made. They leave no character
        // owned, which the stepping tests rely on.
        Prefs::FirstTimeSetup(store);
        chars = Make();
    }
    // Builds a store over the same saved values each time, so a second call stands for the next
    // scene. No engine is passed here.
    std::unique_ptr<CharacterStore> Make() {
        return std::make_unique<CharacterStore>(catalogue, CharacterStoreServices{store, log, cloth, emotes});
    }
    // Adds ownership marks and clears none.
    void Own(std::initializer_list<int32_t> owned) {
        for (int32_t c : owned) store.SetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, c), 1);
    }
    // Writes the selection straight to the saved values, in the order head, body, hands, tail; -1
    // means nothing worn.
    void Wearing(WearSet w) {
        store.SetInt(Prefs::CurrentHead, w[0]);
        store.SetInt(Prefs::CurrentBody, w[1]);
        store.SetInt(Prefs::CurrentHands, w[2]);
        store.SetInt(Prefs::CurrentTail, w[3]);
    }

    // The order of these members matters: they are built from top to bottom, and cloth and emotes
    // take the catalogue and the store declared above them. They are destroyed in reverse, so
    // chars goes before the stores it was given.
    MemoryStore store;
    RecordingLog log;
    CatalogueData catalogue = Catalogue();
    ClothStore cloth{catalogue};
    EmoteStore emotes{catalogue, store};
    std::unique_ptr<CharacterStore> chars;
    std::unique_ptr<SceneObject> object = CharacterObject();
};

TEST_F(CharacterStoreTest, HatAndBodyWearAreDrawnAndTakenOff) {
    // The set is a variable and not a literal because ApplyClothes can write a default hat into
    // it.
    WearSet wear{1, 0, 0, 0};
    chars->ApplyClothes(*object, wear, 0);
    EXPECT_TRUE(Hat(*object).activeSelf);
    EXPECT_EQ(Sprite(Hat(*object)).image, "hat1.svg");
    // The body wear replaces the torso's picture.
    EXPECT_TRUE(Wear(*object).activeSelf);
    EXPECT_EQ(Sprite(Wear(*object)).image, "coat.svg");
    // The torso is hidden through its alpha; the wear object that covers it is its child.
    EXPECT_EQ(Sprite(*object->Find("Torso")).color.a, 0);
    // The character's own parts; hands show its hand, not the hand wear.
    EXPECT_EQ(Sprite(*object->Find("Head")).image, "head0.svg");
    // Hand item 0, glove.svg, is in the set, yet the picture is still the character's own hand.
    EXPECT_EQ(Sprite(*object->Find("HandR")).image, "hand0.svg");
    EXPECT_EQ(Sprite(*object->Find("Tail")).image, "tail0.svg");

    wear = {-1, -1, 0, 0};
    // The same object is dressed again, so whatever the first dressing switched on or hid must be
    // undone, and the parts must change to those of character 1.
    chars->ApplyClothes(*object, wear, 1);
    EXPECT_FALSE(Hat(*object).activeSelf);
    EXPECT_FALSE(Wear(*object).activeSelf);
    EXPECT_EQ(Sprite(*object->Find("Torso")).color.a, 1);
    EXPECT_EQ(Sprite(*object->Find("Torso")).image, "torso1.svg");
}

TEST_F(CharacterStoreTest, DefaultHatIsShownOnTheCopyButNotStored) {
    Wearing({-1, -1, -1, -1});
    WearSet wear = chars->StoredWear();
    chars->ApplyClothes(*object, wear, 2);
    // The set went in with -1 for the head and comes back with 1, the default hat of character 2.
    // The saved value checked below stays -1.
    EXPECT_EQ(wear[0], 1);
    EXPECT_EQ(Sprite(Hat(*object)).image, "hat1.svg");
    EXPECT_EQ(store.GetInt(Prefs::CurrentHead), -1);
    // A hat that is worn beats the default one.
    wear = {0, -1, -1, -1};
    chars->ApplyClothes(*object, wear, 2);
    EXPECT_EQ(Sprite(Hat(*object)).image, "hat0.svg");
    // Dressing the player's own character through the match interface stores nothing either.
    store.SetInt(Prefs::CurrentCharacter, 2);
    // DressOwn takes the character and the wear from the saved values and returns the number of
    // the character it dressed.
    EXPECT_EQ(chars->DressOwn(*object), 2);
    // The updater on the object keeps the set with the default hat filled in, not the saved one.
    EXPECT_EQ(object->Get<CharacterClothUpdater>()->wear[0], 1);
    EXPECT_EQ(store.GetInt(Prefs::CurrentHead), -1);
}

TEST_F(CharacterStoreTest, HatPosesAddTheHatsOwnOffset) {
    // The normal pose of character 1 is x 0, y 0.4, rotation 0, scale 1. With the offset of hat 2
    // that gives y 0.4 + 0.1 = 0.5, rotation 0 + 3 = 3 and x scale 1 + 0.2 = 1.2.
    chars->DressEnemy(*object, 1, {2, -1, -1, -1});
    SceneObject& hat = Hat(*object);
    // Dressing places the normal pose plus hat 2's offset.
    EXPECT_FLOAT_EQ(hat.position.y, 0.5f);
    EXPECT_FLOAT_EQ(hat.rotation, 3);
    EXPECT_FLOAT_EQ(hat.scale.x, 1.2f);
    EXPECT_FLOAT_EQ(hat.scale.y, 1.0f);
    chars->SetPose(*object, CharacterClothUpdater::kLose);
    EXPECT_FLOAT_EQ(hat.position.x, 0.3f);
    // The lose pose turns the hat by 15, and the offset adds 3. The sum starts from the pose and
    // not from the rotation the hat had before.
    EXPECT_FLOAT_EQ(hat.rotation, 18);
    // A hat without an offset keeps the pose as it stands.
    chars->ApplyClothTransforms(CharacterClothUpdater::kWin, 1, {0, -1, -1, -1}, *object);
    EXPECT_FLOAT_EQ(hat.position.x, 0.2f);
    EXPECT_FLOAT_EQ(hat.rotation, 10);
    // The x scale is back at 1 from 1.2, so the transform is set anew and nothing is left of the
    // offset of hat 2. Hat 0 comes from the argument, although the object was dressed with hat 2.
    EXPECT_FLOAT_EQ(hat.scale.x, 1);
}

TEST_F(CharacterStoreTest, WinPoseWaitsForTheEndScreensResult) {
    chars->DressEnemy(*object, 1, {0, -1, -1, -1});
    auto& updater = *object->Get<CharacterClothUpdater>();
    updater.endScreenShown = true;
    // The end screen is marked as shown, but matchWon has not been given a value here, so the win
    // pose is held back.
    updater.ApplyWin();
    EXPECT_EQ(updater.Pose(), CharacterClothUpdater::kNormal);
    updater.matchWon = false;
    // Once matchWon is false, ApplyEndScreen picks the lose pose.
    updater.ApplyEndScreen();
    EXPECT_EQ(updater.Pose(), CharacterClothUpdater::kLose);
    // A clip name that has no pose of its own falls back to the normal one.
    EXPECT_EQ(CharacterClothUpdater::PoseOfClip("Squirrel"), CharacterClothUpdater::kNormal);
    EXPECT_EQ(CharacterClothUpdater::PoseOfClip("CharacterAttack"), CharacterClothUpdater::kAggressive);
}

TEST_F(CharacterStoreTest, ACharacterWithoutHatPosesKeepsItsHat) {
    chars->DressEnemy(*object, 3, {0, -1, -1, -1});
    EXPECT_TRUE(log.Has("Hat transform not configured for character! 3"));
    // With no pose to apply, the hat stays where the object had it, and the log names the
    // character.
    EXPECT_EQ(Hat(*object).position, (Vec2{0, 0}));
    // An unknown character shows character 0.
    chars->DressEnemy(*object, 42, {-1, -1, -1, -1});
    EXPECT_EQ(object->Get<CharacterClothUpdater>()->characterType, 0);
}

TEST_F(CharacterStoreTest, SteppingWalksOwnedCharactersAndWraps) {
    // Characters 1 and 2 are not owned, so a step has to pass over both.
    Own({0, 3});
    store.SetInt(Prefs::CurrentCharacter, 3);
    // Going down from 3 skips 2 and 1 and stops at 0. The next step back wraps round the start of
    // the list to 3.
    chars->PreviousChar();
    EXPECT_EQ(store.GetInt(Prefs::CurrentCharacter), 0);
    chars->PreviousChar();
    EXPECT_EQ(store.GetInt(Prefs::CurrentCharacter), 3);
    chars->NextChar();
    EXPECT_EQ(store.GetInt(Prefs::CurrentCharacter), 0);
    // The avatar follows the character when stepping.
    EXPECT_EQ(store.GetInt(Prefs::CurrentAvatar), 0);
    // These two take their starting point as an argument; 3 goes on to 0 past the end, and 0 goes
    // back to 3.
    EXPECT_EQ(chars->NextIndex(3), 0);
    EXPECT_EQ(chars->PrevIndex(0), 3);
}

TEST_F(CharacterStoreTest, SteppingWithNothingOwnedKeepsTheSelection) {
    store.SetInt(Prefs::CurrentCharacter, 2);
    // The search has no owned character to stop at, so it must end by itself, log an error and
    // leave the selection at 2.
    chars->NextChar();
    EXPECT_EQ(store.GetInt(Prefs::CurrentCharacter), 2);
    EXPECT_TRUE(log.HasError("No owned character"));
}

TEST_F(CharacterStoreTest, SelectionDressesThePlayersObjectsAndOutlivesTheStore) {
    Wearing({0, 1, -1, -1});
    TextLabel longName, description;
    // The scene normally supplies these objects and labels; here the test hands them over, so that
    // SetActiveChar has something to dress and fill.
    chars->characterObjects = {object.get()};
    chars->charLongNameText = {&longName};
    chars->charDescriptionText = {&description};
    chars->SetActiveChar(1);
    EXPECT_EQ(Sprite(*object->Find("Head")).image, "head1.svg");
    // The call names only the character; the vest is body wear 1 from the saved selection.
    EXPECT_EQ(Sprite(Wear(*object)).image, "vest.svg");
    EXPECT_EQ(longName.text, "Character 1");
    EXPECT_EQ(description.text, "About 1");
    // A character the catalogue does not have is refused.
    chars->SetActiveChar(9);
    EXPECT_EQ(store.GetInt(Prefs::CurrentCharacter), 1);
    // The next scene's store reads the same selection back.
    chars.reset();
    // The old store is gone before the new one is made, so the selection can have come only from
    // the saved values, and instance must now point at the new store.
    chars = Make();
    EXPECT_EQ(CharacterStore::instance, chars.get());
    EXPECT_EQ(chars->OwnCharacter(), 1);
    EXPECT_EQ(chars->OwnWear(), (WearSet{0, 1, -1, -1}));
}

TEST_F(CharacterStoreTest, LookUpsByCategoryAndNumber) {
    struct Case {
        int32_t category, type;
        std::string name, sprite;
        int32_t rarity;
    };
    // The last four rows have nothing to find: -1 for no item, 2 where body wear ends at 1, a
    // category without a catalogue, and a category that does not exist. They give empty texts and
    // rarity 0.
    const std::vector<Case> cases = {
        {Prefs::typeCharacter, 2, "C2", "icon2.svg", 2},
        {Prefs::typeHead, 1, "Hat1", "hat1.svg", 1},
        {Prefs::typeBody, 0, "Coat", "coat.svg", 2},
        {Prefs::typeHands, 0, "Glove", "glove.svg", 3},
        {Prefs::typeTail, 0, "Bow", "bow.svg", 0},
        {Prefs::typeEmote, 4, "E4", "e4.svg", 0},
        {Prefs::typeHead, -1, "", "", 0},
        {Prefs::typeBody, 2, "", "", 0},
        {Prefs::typeCoin, 0, "", "", 0},
        {-1, 0, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.type));
        EXPECT_EQ(chars->GetItemName(c.category, c.type), c.name);
        EXPECT_EQ(chars->GetItemSprite(c.category, c.type), c.sprite);
        EXPECT_EQ(chars->GetItemRarity(c.category, c.type), c.rarity);
    }
    // The largest of the list sizes: 5 emotes against 4 characters, 3 hats, 2 body wears and 1
    // each for hands and tail.
    EXPECT_EQ(chars->GetMaxItemCount(), 5);
    EXPECT_EQ(chars->HandSprite(3), "hand3.svg");
    EXPECT_EQ(chars->EmoteBubble(), "bubble.svg");
}

TEST_F(CharacterStoreTest, CharacterListShowsIconsAndUnknownSlots) {
    SceneObject list("List");
    // Five slots for four characters leave slot 4 with no character to show.
    for (int i = 0; i < 5; ++i) {
        SceneObject& slot = list.AddChild(std::make_unique<SceneObject>("Slot" + std::to_string(i)));
        slot.AddChild(Part("Bg", "bg.svg"));
        slot.AddChild(Part("Icon", ""));
        slot.AddChild(std::make_unique<SceneObject>("Label")).Add(std::make_unique<TextLabel>()).text = "?";
    }
    chars->characterItemParent = &list;
    chars->SetMenuItems();
    EXPECT_EQ(Sprite(*list.Find("Slot3/Icon")).image, "icon3.svg");
    // The label of a known character is left alone and still holds the text given above.
    EXPECT_EQ(list.Find("Slot3/Label")->Get<TextLabel>()->text, "?");
    EXPECT_EQ(Sprite(*list.Find("Slot4/Icon")).image, "char_unknown.svg");
    EXPECT_EQ(list.Find("Slot4/Label")->Get<TextLabel>()->text, "-");
}

TEST_F(CharacterStoreTest, TheFirstFourEmotesAreOwnedAtEveryStart) {
    // Wiping the store removes the marks made when the fixture's own emote store was built, so
    // those found below come from the new one.
    store.DeleteAll();
    EmoteStore again(catalogue, store);
    for (int32_t e = 0; e < 5; ++e)
        EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Owned, Prefs::typeEmote, e)), e < 4 ? 1 : 0) << e;
    // The second emote store does not take over instance while the first is alive.
    EXPECT_EQ(EmoteStore::instance, &emotes);
}

}  // namespace
}  // namespace turfswap::test
