/*
 * Runs the window where the player picks a character, clothes and emotes. The store holds the
 * choices; tray, currentGear and currentEmotes are views rebuilt from it. A tap goes through
 * TapTrayItem to ChangeGear or ChangeEmote, which write the store and call Toggle to rebuild the
 * current section. The value of section decides how SelectCategory, SpawnTrayItem and TapTrayItem
 * behave, so it must be set before they run.
 */
#include "meta/Customizer.h"

#include "meta/CharacterStore.h"
#include "platform/engine/Animator.h"
#include "platform/engine/SceneObject.h"
#include "profile/Prefs.h"

#include <algorithm>

namespace turfswap {

namespace {

// Follows the order of the category numbers: StoredWear and ChangeGear index it by category minus
// typeHead, so the two must change together.
constexpr std::array<std::string_view, 4> kWearKeys = {Prefs::CurrentHead, Prefs::CurrentBody,
                                                       Prefs::CurrentHands, Prefs::CurrentTail};

bool IsWear(int32_t category) {
    return category >= Prefs::typeHead && category <= Prefs::typeTail;
}

}  // namespace

Customizer::Customizer(CustomizerServices services) : s_(services) {
    if (!instance) instance = this;
}

Customizer::~Customizer() {
    if (instance == this) instance = nullptr;
}

// The views are reread from the store again and again and would meet the same problem each time,
// so a text is logged once until Open clears the list.
void Customizer::Report(const std::string& problem) {
    if (std::find(reported_.begin(), reported_.end(), problem) != reported_.end()) return;
    reported_.push_back(problem);
    s_.log.LogError(problem);
}

bool Customizer::Owned(int32_t type, int32_t subType) {
    return s_.store.GetInt(Prefs::Key(Prefs::Owned, type, subType)) == 1;
}

// An emote with no name in the catalogue reads as an empty slot. Its number stays in the store,
// but ChangeEmote then sees the slot as free and may overwrite it.
int32_t Customizer::StoredEmote(int32_t slot) {
    const int32_t emote = s_.store.GetInt(Prefs::Key(Prefs::CurrentEmotes, slot));
    if (emote == Prefs::kNoItem) return Prefs::kNoItem;
    if (s_.characters.GetItemName(Prefs::typeEmote, emote).empty()) {
        Report("Emote slot " + std::to_string(slot) + " holds unknown emote " + std::to_string(emote) +
               "; shown empty");
        return Prefs::kNoItem;
    }
    return emote;
}

// Gives kNoItem for a category that is not worn, an empty place or an item the catalogue does not
// name; the store is left as it is.
int32_t Customizer::StoredWear(int32_t category) {
    if (!IsWear(category)) return Prefs::kNoItem;
    const int32_t item = s_.store.GetInt(kWearKeys[static_cast<size_t>(category - Prefs::typeHead)]);
    if (item == Prefs::kNoItem) return Prefs::kNoItem;
    if (s_.characters.GetItemName(category, item).empty()) {
        Report(std::string("Worn ") + std::string(Prefs::typeNames[static_cast<size_t>(category)]) +
               " item " + std::to_string(item) + " is not in the catalogue; shown empty");
        return Prefs::kNoItem;
    }
    return item;
}

// The character is made active before its clothes are applied. The gear row is filled here as
// well, because Toggle does nothing while a popup is active.
void Customizer::Open() {
    reported_.clear();
    s_.characters.SetActiveChar(s_.store.GetInt(Prefs::CurrentCharacter));
    if (showCharacter) s_.characters.ApplyAndUpdateOwnClothes(*showCharacter);
    InitTray();
    UpdateCurrentGear();
    Toggle(kEquipment);
}

// Ends with stateUp false, so the first MouseIn after opening can fire "up".
void Customizer::InitTray() {
    stateUp = true;
    SelectCategory(Prefs::typeHead);
    stateUp = false;
}

void Customizer::Toggle(int32_t type) {
    if (s_.popups.AnyPopupActive()) return;
    section = type;
    int32_t badgeSub = 0;
    if (type == kEmotes) {
        // In the emote section SelectCategory only moves the highlight, so the tray has to be
        // emptied and filled here.
        ClearTray();
        SelectCategory(Prefs::typeEmote);
        PopulateTray(Prefs::typeEmote);
        UpdateCurrentEmotes();
        chosenTab = 2;
        title = emotesTitle;
        badgeSub = Prefs::typeEmote;
    } else if (type == kEquipment) {
        SelectCategory(Prefs::typeHead);
        UpdateCurrentGear();
        chosenTab = 1;
        title = equippedTitle;
        badgeSub = Prefs::typeHead;
    } else {
        SelectCategory(Prefs::typeCharacter);
        UpdateCurrentGear();
        chosenTab = 0;
        title = equippedTitle;
        badgeSub = Prefs::typeCharacter;
    }
    s_.badges.ChangeView({kBadgeWindow, badgeSub, -1});
}

void Customizer::SelectCategory(int32_t category) {
    if (section == kEmotes) {
        // Here the number serves as a slot index; one outside the gear slots gives -1, no
        // highlight.
        highlightedSlot = category >= 0 && category < kGearSlots ? category : -1;
    } else {
        ClearTray();
        s_.badges.ChangeView({kBadgeWindow, category, -1});
        highlightedSlot = -1;
        // Clothes share one tray: choosing any worn category lists the owned items of all of them,
        // from head to tail.
        if (IsWear(category)) {
            for (int32_t kind = Prefs::typeHead; kind <= Prefs::typeTail; ++kind) PopulateTray(kind);
        } else {
            PopulateTray(category);
        }
    }
    chosenCategory = category;
}

void Customizer::PopulateTray(int32_t category) {
    const int32_t count = s_.characters.GetMaxItemCount();
    for (int32_t item = 0; item < count; ++item) {
        if (!Owned(category, item)) continue;
        if (s_.characters.GetItemName(category, item).empty()) continue;  // owned past the catalogue's end
        SpawnTrayItem(category, item);
    }
}

void Customizer::ClearTray() {
    tray.clear();
}

void Customizer::SpawnTrayItem(int32_t type, int32_t subType) {
    CustomizerSlot slot;
    slot.type = type;
    slot.subType = subType;
    if (subType >= 0) {
        slot.text = s_.characters.GetItemName(type, subType);
        slot.icon = s_.characters.GetItemSprite(type, subType);
        if (section != kEmotes) slot.rarity = s_.characters.GetItemRarity(type, subType);
    }
    // The check mark is worked out only here, when the entry is made, so the tray must be rebuilt
    // after an emote changes.
    if (section == kEmotes && subType >= 0) {
        for (int32_t i = 0; i < kCheckedEmoteSlots; ++i)
            if (s_.store.GetInt(Prefs::Key(Prefs::CurrentEmotes, i)) == subType) slot.checked = true;
    }
    tray.push_back(slot);
}

bool Customizer::TapTrayItem(size_t index) {
    if (index >= tray.size()) return false;
    // A copy, not a reference: ChangeGear and ChangeEmote end in Toggle, which clears the tray
    // while the slot's type and number are still needed.
    const CustomizerSlot slot = tray[index];
    if (slot.subType < 0) return true;
    if (section == kEmotes) {
        ChangeEmote(0, slot.subType);
        UpdateCurrentEmotes();
    } else {
        ChangeGear(slot.type, slot.subType);
        s_.badges.RemoveBadge({kBadgeWindow, slot.type, slot.subType});
        // Toggle has normally done this already, but it returns early while a popup is active, and
        // then only this call refreshes the row.
        UpdateCurrentGear();
    }
    return true;
}

void Customizer::ChangeGear(int32_t type, int32_t subType) {
    if (type == Prefs::typeCharacter) {
        // Checked before anything is stored, so an unknown character never replaces the current
        // one. A valid one also becomes the avatar.
        if (!s_.characters.Character(subType)) {
            Report("No character " + std::to_string(subType) + " to wear; the selection is kept");
            return;
        }
        s_.store.SetInt(Prefs::CurrentCharacter, subType);
        s_.store.SetInt(Prefs::CurrentAvatar, subType);
    } else if (IsWear(type)) {
        const std::string_view key = kWearKeys[static_cast<size_t>(type - Prefs::typeHead)];
        // Tapping what is worn takes it off: with 4 stored, tapping 4 stores kNoItem and tapping 6
        // stores 6.
        s_.store.SetInt(key, s_.store.GetInt(key) == subType ? Prefs::kNoItem : subType);
    } else {
        Report("No wear of category " + std::to_string(type) + " to put on");
        return;
    }
    s_.characters.SetActiveChar(s_.store.GetInt(Prefs::CurrentCharacter));
    if (showCharacter) s_.characters.ApplyAndUpdateOwnClothes(*showCharacter);
    Toggle(section);
}

// Switches an emote on or off; the first argument is ignored. A held copy is looked for first,
// from the last checked slot down, and only that one copy is cleared. Otherwise the lowest free
// checked slot takes the emote, and when none is free a randomly drawn slot is overwritten. With 7
// in slot 0 and slot 1 empty, tapping 7 empties slot 0, while an emote not yet held goes into slot
// 1.
void Customizer::ChangeEmote(int32_t, int32_t subType) {
    for (int32_t i = kCheckedEmoteSlots - 1; i >= 0; --i) {
        if (StoredEmote(i) != subType) continue;
        s_.store.SetInt(Prefs::Key(Prefs::CurrentEmotes, i), Prefs::kNoItem);
        s_.badges.RemoveBadge({kBadgeWindow, Prefs::typeEmote, -1});
        Toggle(section);
        return;
    }
    int32_t slot = -1;
    for (int32_t i = 0; i < kCheckedEmoteSlots && slot < 0; ++i)
        if (StoredEmote(i) == Prefs::kNoItem) slot = i;
    if (slot < 0) slot = s_.random.Range(0, kEmoteSlots);
    s_.store.SetInt(Prefs::Key(Prefs::CurrentEmotes, slot), subType);
    s_.badges.RemoveBadge({kBadgeWindow, Prefs::typeEmote, subType});
    Toggle(section);
}

void Customizer::UpdateCurrentGear() {
    // With no characters loaded the row keeps what it showed before.
    if (s_.characters.characters.empty()) return;
    const int32_t character = s_.store.GetInt(Prefs::CurrentCharacter);
    CustomizerSlot& own = currentGear[0];
    own = {Prefs::typeCharacter,
           character,
           s_.characters.GetItemName(Prefs::typeCharacter, character),
           s_.characters.GetItemSprite(Prefs::typeCharacter, character),
           -1,
           false};
    if (!s_.characters.Character(character))
        Report("Stored character " + std::to_string(character) + " is unknown");
    // The category number is also the index in the row, with the character at 0. The loop ends at
    // the hands, so a worn tail has no place here. Each place shows its own label instead of the
    // item's name.
    for (int32_t kind = Prefs::typeHead; kind <= Prefs::typeHands; ++kind) {
        const int32_t item = StoredWear(kind);
        currentGear[static_cast<size_t>(kind)] = {
            kind, item, gearLabels[static_cast<size_t>(kind - 1)], s_.characters.GetItemSprite(kind, item),
            -1,   false};
    }
}

void Customizer::UpdateCurrentEmotes() {
    for (int32_t i = 0; i < kEmoteSlots; ++i) {
        const int32_t emote = StoredEmote(i);
        CustomizerSlot& slot = currentEmotes[static_cast<size_t>(i)];
        slot = {Prefs::typeEmote, emote, "", "", -1, false};
        // The slot was replaced as a whole above, so no text or icon of an earlier emote remains.
        if (emote == Prefs::kNoItem) continue;
        slot.text = s_.characters.GetItemName(Prefs::typeEmote, emote);
        slot.icon = s_.characters.GetItemSprite(Prefs::typeEmote, emote);
    }
}

// False when the panel, the engine or the panel's Animator is absent, so the window also works
// without this animation.
bool Customizer::FireInfo(const char* trigger) {
    if (!infoPanel || !s_.engine) return false;
    auto* animator = infoPanel->Get<Animator>();
    return animator && animator->SetTrigger(*s_.engine, trigger);
}

// Fires only on the change from down to up, so repeated calls return false. stateUp follows the
// pointer even if no trigger could be fired; MouseOut mirrors this.
bool Customizer::MouseIn() {
    const bool fired = !stateUp && FireInfo("up");
    stateUp = true;
    return fired;
}

bool Customizer::MouseOut() {
    const bool fired = stateUp && FireInfo("down");
    stateUp = false;
    return fired;
}

bool Customizer::Swag() {
    if (!showCharacter || !s_.engine) return false;
    auto* animator = showCharacter->Get<Animator>();
    return animator && animator->SetTrigger(*s_.engine, "attack");
}

}  // namespace turfswap
