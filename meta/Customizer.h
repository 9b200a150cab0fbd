// The customizer: the player picks a character, puts on or takes off owned
// wear and fills the emote slots used in matches. Three pages (character,
// equipment, emotes) share a tray of owned items, the current-gear slots
// (character, head, body, hands) and the emote slots. Every choice goes
// straight into the stored selection, and the preview character is dressed
// anew through the character store.
//
// The pages are kept here as plain state (the tray's items, the slots' texts
// and icons, the title) that a screen draws; a screen taps through
// TapTrayItem. A stored item number the catalogues do not know (a worn item
// removed from the catalogue, a damaged emote slot) shows as an empty slot and
// is logged once per opening; nothing owned or stored is changed by reading it.
#pragma once

#include "meta/MetaOutlets.h"
#include "rules/Services.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

class CharacterStore;
class Engine;
class SceneObject;

// Whether a pop-up of the menus is open; the menus' navigation answers it.
class PopupWatch {
public:
    virtual ~PopupWatch() = default;
    virtual bool AnyPopupActive() const = 0;
};

// The menus with no pop-up open.
class NoPopups final : public PopupWatch {
public:
    bool AnyPopupActive() const override { return false; }
};

struct CustomizerServices {
    KeyValueStore& store;
    DebugLog& log;
    CharacterStore& characters;
    Badges& badges;
    PlatformRandom& random;
    const PopupWatch& popups;
    Engine* engine = nullptr;  // fires the preview's clips; none leaves its animator alone
};

// One slot of the tray or of the current slots, as drawn.
struct CustomizerSlot {
    int32_t type = 0;      // item category
    int32_t subType = -1;  // item number; -1 an empty slot
    std::string text;      // "Bg/Text"
    std::string icon;      // "Bg/Icon"; empty: the icon is off
    int32_t rarity = -1;   // background by rarity; -1 the plain background (emotes, empty)
    bool checked = false;  // "Check": an emote in one of the checked slots
};

class Customizer {
public:
    // Inline, so the wiring root can set it without linking the meta-game.
    static inline Customizer* instance = nullptr;

    // The pages.
    static constexpr int32_t kEquipment = 0;
    static constexpr int32_t kEmotes = 1;
    static constexpr int32_t kCharacter = 2;
    // The customizer's badges window.
    static constexpr int32_t kBadgeWindow = 4;
    // Emote slots taken out, searched for room and checked; a full set is replaced among one more.
    static constexpr int32_t kCheckedEmoteSlots = 4;
    static constexpr int32_t kEmoteSlots = 5;
    static constexpr int32_t kGearSlots = 4;

    explicit Customizer(CustomizerServices services);
    ~Customizer();
    Customizer(const Customizer&) = delete;
    Customizer& operator=(const Customizer&) = delete;

    // The preview character; none leaves dressing to the store's own objects.
    SceneObject* showCharacter = nullptr;
    // The info panel, slid by its animator's "up" and "down"; none when the screen has no panel.
    SceneObject* infoPanel = nullptr;
    // The page titles.
    std::string equippedTitle = "EQUIPPED";
    std::string emotesTitle = "EMOTES";
    // The current-gear labels of head, body and hands.
    std::array<std::string, 3> gearLabels = {"Head", "Body", "Hands"};

    // Run-time state.
    int32_t section = kEquipment;
    int32_t chosenCategory = 1;
    bool stateUp = false;
    int32_t chosenTab = 1;  // 0 character, 1 equipment, 2 emotes
    std::string title;
    std::vector<CustomizerSlot> tray;
    std::array<CustomizerSlot, kGearSlots> currentGear;
    std::array<CustomizerSlot, kEmoteSlots> currentEmotes;
    int32_t highlightedSlot = -1;  // the current slot with "OuterBg" on; -1 none

    // Opening the screen: applies the stored character, fills the tray, shows the equipment page.
    void Open();
    void InitTray();
    void Toggle(int32_t type);
    void SelectCategory(int32_t category);
    void PopulateTray(int32_t category);
    void ClearTray();
    void SpawnTrayItem(int32_t type, int32_t subType);
    // A tap on a tray slot; false for a slot the tray does not have.
    bool TapTrayItem(size_t index);
    void ChangeGear(int32_t type, int32_t subType);
    void ChangeEmote(int32_t type, int32_t subType);
    void UpdateCurrentGear();
    void UpdateCurrentEmotes();
    // The info panel up and down; true when its animator was told.
    bool MouseIn();
    bool MouseOut();
    // The preview's "attack"; false when there is no preview or clip for it.
    bool Swag();

    // The emote stored in a slot; -1 for an empty slot or one that holds no known emote (logged).
    int32_t StoredEmote(int32_t slot);
    // The worn item of a wear category (1..4); -1 for none or an unknown one (logged).
    int32_t StoredWear(int32_t category);

private:
    bool Owned(int32_t type, int32_t subType);
    void Report(const std::string& problem);
    bool FireInfo(const char* trigger);

    CustomizerServices s_;
    std::vector<std::string> reported_;
};

}  // namespace turfswap
