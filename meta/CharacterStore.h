// The character catalogue and the dressing of every on-screen character: the
// player's own (menus, customizer preview, slot 0 of a match), the
// opponent's, and any other that shows a player. It keeps the player's
// selection in the store (CurrentCharacter and the worn items), steps through
// owned characters, answers catalogue look-ups by item category and number
// (0 character, 1..4 head, body, hands and tail wear, 5 emote), and is what
// the match screen dresses its two slots through (MatchCharacters). The
// first store made is the scene's `instance`.
//
// A character object is the Character prefab: "Head" with the hat at its
// child 0, "Torso" with the body wear at its child 0, "Tail", "HandL" and
// "HandR", and an animator whose idle clip is "Squirrel".
#pragma once

#include "match/MatchCharacters.h"
#include "meta/CatalogueData.h"
#include "rules/Services.h"

#include <string>
#include <vector>

namespace turfswap {

class ClothStore;
class EmoteStore;
class Engine;
class SceneObject;
class TextLabel;

struct CharacterStoreServices {
    KeyValueStore& store;
    DebugLog& log;
    const ClothStore& cloth;
    const EmoteStore& emotes;
    Engine* engine = nullptr;  // plays the characters' clips; none leaves the animators alone
};

class CharacterStore final : public MatchCharacters {
public:
    static CharacterStore* instance;
    // The clip a character plays while idle, from its start whenever it is dressed anew.
    static constexpr const char* kIdleClip = "Squirrel";

    CharacterStore(const CatalogueData& catalogue, CharacterStoreServices services);
    ~CharacterStore() override;
    CharacterStore(const CharacterStore&) = delete;
    CharacterStore& operator=(const CharacterStore&) = delete;

    std::vector<CharacterData> characters;
    // The player's own on-screen characters, and the info texts that name the current one.
    std::vector<SceneObject*> characterObjects;
    std::vector<TextLabel*> charLongNameText, charDescriptionText;
    // The opponent's character on the match screen; none until a screen gives it.
    SceneObject* enemyCharObject = nullptr;
    // A menu's character list, one child per character (child 1 its icon, child 2 its
    // label), and the icon of a slot with no character.
    SceneObject* characterItemParent = nullptr;
    std::string unknownCharIcon = "char_unknown.svg";

    // Stores the character as the player's and dresses the player's characters.
    void SetActiveChar(int32_t type);
    // Dresses every object of characterObjects as the character with the stored wear.
    void ApplyCharacter(int32_t type);
    // Dresses the opponent's character with its wear.
    void ApplyEnemy(int32_t type, WearSet wear);
    // Draws a character's parts, its hat and its body wear on one object. With
    // no head wear worn the character's default hat is drawn and put into
    // wears (the caller's copy; the store is not touched). Hands and tail wear
    // are not drawn.
    void ApplyClothes(SceneObject& target, WearSet& wears, int32_t charType) const;
    // Re-reads the stored wear and dresses the target as the player's character.
    void ApplyAndUpdateOwnClothes(SceneObject& target);
    // Places the hat of the target ("Head" child 0) for a pose, with the hat's own offset.
    void ApplyClothTransforms(int32_t animType, int32_t characterType, const WearSet& wear,
                              SceneObject& target) const;

    // Shows each character's icon in the character list; a slot past the last
    // character shows the unknown icon and "-".
    void SetMenuItems();
    // Select the next or previous owned character, wrapping; nothing when none is owned.
    void NextChar();
    void PreviousChar();
    // The next and previous character numbers, wrapping.
    int32_t NextIndex(int32_t current) const;
    int32_t PrevIndex(int32_t current) const;
    bool Owned(int32_t character) const;

    // Catalogue look-ups by item category and number: "" / no sprite / 0 for
    // anything the catalogues do not have (an item number of -1 included).
    std::string GetItemName(int32_t category, int32_t type) const;
    std::string GetItemSprite(int32_t category, int32_t type) const;
    int32_t GetItemRarity(int32_t category, int32_t type) const;
    // The length of the longest catalogue.
    int32_t GetMaxItemCount() const;

    // The record of a character; none for a number the catalogue does not have.
    const CharacterData* Character(int32_t type) const;
    // The stored worn items.
    WearSet StoredWear() const;

    // ---- MatchCharacters ----
    int32_t DressOwn(SceneObject& slot) override;
    void DressEnemy(SceneObject& slot, int32_t character, WearSet wear) override;
    int32_t OwnCharacter() const override;
    WearSet OwnWear() const override { return StoredWear(); }
    void SetPose(SceneObject& slot, int32_t pose) override;
    std::string HandSprite(int32_t character) const override;
    std::string EmoteIcon(int32_t emote) const override;
    std::string EmoteBubble() const override;
    std::string Name(int32_t character) const override;
    int32_t CharacterCount() const override { return static_cast<int32_t>(characters.size()); }

private:
    // Dresses one object as a character with a wear and sets its updater and animator.
    void Dress(SceneObject& target, int32_t type, WearSet wear) const;
    // Walks from the stored character by a step to the first owned one and selects it.
    void Step(int32_t direction);

    KeyValueStore& store_;
    DebugLog& log_;
    const ClothStore& cloth_;
    const EmoteStore& emotes_;
    Engine* engine_;
};

}  // namespace turfswap
