/*
 * Dresses character objects from the catalogue and keeps the player's selection in the key-value
 * store. Selecting goes from Step or SetActiveChar through ApplyCharacter to Dress, which draws
 * the parts, hands the character and wear to the object's CharacterClothUpdater, restarts the idle
 * clip and places the hat. Later pose changes come back from that updater into
 * ApplyClothTransforms. Catalogue look-ups go through Character or the wear and emote stores,
 * which give null for an unknown number, and the callers turn that into a fallback.
 */
#include "meta/CharacterStore.h"

#include "meta/CharacterClothUpdater.h"
#include "meta/ClothStore.h"
#include "meta/EmoteStore.h"
#include "platform/engine/Animator.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"

#include <algorithm>

namespace turfswap {

namespace {

// A direct child by name; none when absent (no path look-up).
SceneObject* ChildNamed(SceneObject& parent, std::string_view name) {
    // Children already marked destroyed are passed over, so a replacement with the same name is
    // found instead.
    for (const auto& child : parent.Children())
        if (child->name == name && !child->Destroyed()) return child.get();
    return nullptr;
}

// Takes whatever sits at position 0 without looking at its name, so the child order of the prefab
// matters. Null is accepted so that the result of ChildNamed can be passed straight in.
SceneObject* FirstChild(SceneObject* parent) {
    if (!parent || parent->Children().empty()) return nullptr;
    return parent->Children().front().get();
}

// Shows an image, or hides its object when there is nothing to show.
void ShowImage(SceneObject* object, const std::string& image) {
    if (!object) return;
    // An empty name only switches the object off; its sprite keeps the previous image until a new
    // one is shown.
    object->activeSelf = !image.empty();
    if (auto* sprite = object->Get<SpriteRenderer>(); sprite && !image.empty()) sprite->image = image;
}

void SetImage(SceneObject* object, const std::string& image) {
    if (!object) return;
    if (auto* sprite = object->Get<SpriteRenderer>()) sprite->image = image;
}

}  // namespace

CharacterStore* CharacterStore::instance = nullptr;

// The character records are copied, but the services are kept as references and a pointer, so they
// must outlive this store.
CharacterStore::CharacterStore(const CatalogueData& catalogue, CharacterStoreServices services)
    : characters(catalogue.characters),
      store_(services.store),
      log_(services.log),
      cloth_(services.cloth),
      emotes_(services.emotes),
      engine_(services.engine) {
    if (!instance) instance = this;
}

CharacterStore::~CharacterStore() {
    // Only the registered store clears the pointer; destroying a second one leaves the first in
    // place.
    if (instance == this) instance = nullptr;
}

// The pointer refers into the public characters vector, so it must not be kept across a change to
// that vector.
const CharacterData* CharacterStore::Character(int32_t type) const {
    if (type < 0 || type >= static_cast<int32_t>(characters.size())) return nullptr;
    return &characters[static_cast<size_t>(type)];
}

WearSet CharacterStore::StoredWear() const {
    // The order is fixed: ApplyClothes reads index 0 as head wear and index 1 as body wear.
    return {store_.GetInt(Prefs::CurrentHead), store_.GetInt(Prefs::CurrentBody),
            store_.GetInt(Prefs::CurrentHands), store_.GetInt(Prefs::CurrentTail)};
}

void CharacterStore::SetActiveChar(int32_t type) {
    // Checked before anything is written, so an unknown number never reaches the stored selection.
    if (!Character(type)) {
        log_.LogError("No character " + std::to_string(type) + " to select; the selection is kept");
        return;
    }
    store_.SetInt(Prefs::CurrentCharacter, type);
    // CloudCalls::UpdateAvatar sends this key, so it is written together with the selected
    // character.
    store_.SetInt(Prefs::CurrentAvatar, type);
    ApplyCharacter(type);
}

void CharacterStore::ApplyCharacter(int32_t type) {
    const CharacterData* character = Character(type);
    if (!character) {
        log_.LogError("No character " + std::to_string(type) + " to show");
        return;
    }
    // Dress takes the wear by value, so a default hat filled in for one object does not carry over
    // to the next.
    const WearSet wear = StoredWear();
    for (SceneObject* object : characterObjects)
        if (object) Dress(*object, type, wear);
    for (TextLabel* text : charLongNameText)
        if (text) text->text = character->longName;
    for (TextLabel* text : charDescriptionText)
        if (text) text->text = character->description;
}

void CharacterStore::ApplyEnemy(int32_t type, WearSet wear) {
    if (enemyCharObject) DressEnemy(*enemyCharObject, type, wear);
}

void CharacterStore::ApplyAndUpdateOwnClothes(SceneObject& target) {
    Dress(target, OwnCharacter(), StoredWear());
}

void CharacterStore::Dress(SceneObject& target, int32_t type, WearSet wear) const {
    // This must come before the wear is handed to the updater: it may put the default hat into
    // wear, and the updater needs that number to find the hat's own offset.
    ApplyClothes(target, wear, type);
    auto* updater = target.Get<CharacterClothUpdater>();
    if (!updater) updater = &target.Add(std::make_unique<CharacterClothUpdater>(*this));
    updater->characterType = type;
    updater->wear = wear;
    if (auto* animator = target.Get<Animator>(); animator && engine_) animator->Play(*engine_, kIdleClip);
    // Places the hat at once instead of leaving it in its old pose until the updater next runs.
    updater->ApplyNormal();
}

void CharacterStore::ApplyClothes(SceneObject& target, WearSet& wears, int32_t charType) const {
    const CharacterData* character = Character(charType);
    if (!character) return;
    // With a defaultHat of 2 and no head wear, wears[0] becomes 2 and the look-up below finds that
    // hat. A hat the player chose is left alone.
    if (character->defaultHat >= 0 && wears[0] == Prefs::kNoItem) wears[0] = character->defaultHat;
    // The character's own parts.
    SceneObject* head = ChildNamed(target, "Head");
    SceneObject* torso = ChildNamed(target, "Torso");
    SetImage(head, character->parts.head);
    SetImage(ChildNamed(target, "Tail"), character->parts.tail);
    SetImage(ChildNamed(target, "HandL"), character->handSprite);
    SetImage(ChildNamed(target, "HandR"), character->handSprite);
    // The hat on the head.
    const WearData* hat = cloth_.Item(WearKind::Head, wears[0]);
    ShowImage(FirstChild(head), hat ? hat->icon : "");
    // The body wear replaces the torso.
    const WearData* body = cloth_.Item(WearKind::Body, wears[1]);
    if (torso) {
        ShowImage(FirstChild(torso), body ? body->icon : "");
        if (auto* sprite = torso->Get<SpriteRenderer>()) {
            sprite->image = character->parts.torso;
            // The body wear is a child of the torso, so the torso's object stays active and only
            // its own picture is made transparent.
            sprite->color.a = body ? 0.0f : 1.0f;  // the torso's own picture is drawn untinted
        }
    }
}

void CharacterStore::ApplyClothTransforms(int32_t animType, int32_t characterType, const WearSet& wear,
                                          SceneObject& target) const {
    const CharacterData* character = Character(characterType);
    if (!character || !character->hatDefaults) {
        log_.Log("Hat transform not configured for character! " + std::to_string(characterType));
        return;
    }
    SceneObject* hat = FirstChild(ChildNamed(target, "Head"));
    if (!hat || animType < 0 || animType >= kHatPoseCount) return;
    // Stays at its defaults when no hat is worn or the hat has no offset, which leaves the
    // character's pose values as they are.
    HatRelative offset;
    if (const WearData* worn = cloth_.Item(WearKind::Head, wear[0]); worn && worn->hatRelative)
        offset = *worn->hatRelative;
    const HatDefaults& pose = *character->hatDefaults;
    const auto i = static_cast<size_t>(animType);
    // Each value is computed afresh from the catalogue, so placing the same pose twice does not
    // add up. Scale is added, not multiplied: a pose scale of 1 with an offset of 0.2 gives 1.2.
    hat->position = pose.position[i] + offset.position;
    hat->rotation = pose.rotation[i] + offset.rotation;
    hat->scale = pose.scale[i] + offset.scale;
}

void CharacterStore::SetMenuItems() {
    if (!characterItemParent) return;
    const auto& slots = characterItemParent->Children();
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto& parts = slots[i]->Children();
        const CharacterData* character = Character(static_cast<int32_t>(i));
        // The slot number is the character number, so the children must stand in catalogue order.
        // The label of a slot that has a character is not touched.
        if (parts.size() > 1) SetImage(parts[1].get(), character ? character->iconSprite : unknownCharIcon);
        if (!character && parts.size() > 2)
            if (auto* label = parts[2]->Get<TextLabel>()) label->text = "-";
    }
}

bool CharacterStore::Owned(int32_t character) const {
    // The catalogue is asked first, so a number it lacks counts as not owned whatever the store
    // holds.
    return Character(character) &&
           store_.GetInt(Prefs::Key(Prefs::Owned, Prefs::typeCharacter, character)) == 1;
}

int32_t CharacterStore::NextIndex(int32_t current) const {
    const auto count = static_cast<int32_t>(characters.size());
    if (count == 0) return 0;
    // With 5 characters, 2 gives 3 and 4 wraps to 0. A current number outside the catalogue, such
    // as 9, also gives 0.
    return current + 1 >= count || current + 1 < 0 ? 0 : current + 1;
}

int32_t CharacterStore::PrevIndex(int32_t current) const {
    const auto count = static_cast<int32_t>(characters.size());
    if (count == 0) return 0;
    // With 5 characters, 0 wraps to 4, and a number too high, such as 9, also gives 4.
    return current - 1 < 0 || current - 1 >= count ? count - 1 : current - 1;
}

void CharacterStore::Step(int32_t direction) {
    int32_t at = OwnCharacter();
    // One lap at most, with the starting character tried last: from 1 of 3 going up, the order is
    // 2, 0, 1. A player who owns only the current character therefore selects it again.
    for (size_t tried = 0; tried < characters.size(); ++tried) {
        at = direction > 0 ? NextIndex(at) : PrevIndex(at);
        if (Owned(at)) {
            SetActiveChar(at);
            return;
        }
    }
    log_.LogError("No owned character to step to");
}

void CharacterStore::NextChar() {
    Step(1);
}

void CharacterStore::PreviousChar() {
    Step(-1);
}

std::string CharacterStore::GetItemName(int32_t category, int32_t type) const {
    if (category == Prefs::typeCharacter) {
        const CharacterData* c = Character(type);
        return c ? c->name : "";
    }
    if (category == Prefs::typeEmote) {
        const EmoteData* e = emotes_.Item(type);
        return e ? e->name : "";
    }
    if (category >= Prefs::typeHead && category <= Prefs::typeTail) {
        // Wear categories follow each other in WearKind order, so subtracting the first gives the
        // kind: category 3 less 1 is 2, the hands.
        const WearData* w = cloth_.Item(static_cast<WearKind>(category - Prefs::typeHead), type);
        return w ? w->name : "";
    }
    return "";
}

std::string CharacterStore::GetItemSprite(int32_t category, int32_t type) const {
    if (category == Prefs::typeCharacter) {
        const CharacterData* c = Character(type);
        return c ? c->iconSprite : "";
    }
    if (category == Prefs::typeEmote) return EmoteIcon(type);
    if (category >= Prefs::typeHead && category <= Prefs::typeTail) {
        const WearData* w = cloth_.Item(static_cast<WearKind>(category - Prefs::typeHead), type);
        return w ? w->icon : "";
    }
    return "";
}

int32_t CharacterStore::GetItemRarity(int32_t category, int32_t type) const {
    if (category == Prefs::typeCharacter) {
        const CharacterData* c = Character(type);
        return c ? c->rarity : 0;
    }
    if (category >= Prefs::typeHead && category <= Prefs::typeTail) {
        const WearData* w = cloth_.Item(static_cast<WearKind>(category - Prefs::typeHead), type);
        return w ? w->rarity : 0;
    }
    // Emotes end up here too, since their records carry no rarity.
    return 0;
}

int32_t CharacterStore::GetMaxItemCount() const {
    size_t most = std::max(characters.size(), emotes_.emotes.size());
    for (int32_t kind = 0; kind < kWearKinds; ++kind)
        most = std::max(most, cloth_.Wears(static_cast<WearKind>(kind)).size());
    return static_cast<int32_t>(most);
}

int32_t CharacterStore::DressOwn(SceneObject& slot) {
    const int32_t type = OwnCharacter();
    Dress(slot, type, StoredWear());
    return type;
}

void CharacterStore::DressEnemy(SceneObject& slot, int32_t character, WearSet wear) {
    // An opponent number this catalogue lacks is shown as character 0, so the slot does not keep
    // its previous look.
    Dress(slot, Character(character) ? character : 0, wear);
}

int32_t CharacterStore::OwnCharacter() const {
    const int32_t stored = store_.GetInt(Prefs::CurrentCharacter);
    // A stored number the catalogue lacks falls back to 0; the store itself is not corrected.
    return Character(stored) ? stored : 0;
}

void CharacterStore::SetPose(SceneObject& slot, int32_t pose) {
    auto* updater = slot.Get<CharacterClothUpdater>();
    // The updater is added by Dress, so a slot that was never dressed ignores poses.
    if (!updater) return;
    switch (pose) {
        case CharacterClothUpdater::kAggressive:
            updater->ApplyAggro();
            break;
        case CharacterClothUpdater::kWin:
            // Has no effect while the updater's endScreenShown is set.
            updater->ApplyWin();
            break;
        case CharacterClothUpdater::kLose:
            updater->ApplyLose();
            break;
        default:
            updater->ApplyNormal();
            break;
    }
}

std::string CharacterStore::HandSprite(int32_t character) const {
    const CharacterData* c = Character(character);
    return c ? c->handSprite : "";
}

std::string CharacterStore::EmoteIcon(int32_t emote) const {
    const EmoteData* e = emotes_.Item(emote);
    return e ? e->icon : "";
}

std::string CharacterStore::EmoteBubble() const {
    return emotes_.emoteBubble;
}

std::string CharacterStore::Name(int32_t character) const {
    const CharacterData* c = Character(character);
    return c ? c->name : "";
}

}  // namespace turfswap
