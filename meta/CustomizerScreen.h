// The customizer's window on the "menu" screen: it draws the customizer's
// pages (the tabs, the page title with its shadow, the preview character on
// its stage, the info panel, the current-gear and emote slots and the
// scrolling tray of owned items) and drives them: the tabs, the tray's
// slots, the info panel and the preview's swagger. Every change redraws the
// window from the customizer's state; the tray is made anew from its slot
// template each time, with a badge on every slot whose item is new
// (4, category, item), and the tabs carry their own badges (4, 0), (4, 1)
// and (4, 5) placed in the screen.
//
// The looks the code switches (tab backgrounds, slot backgrounds, rarity
// backgrounds) are sprites of the screen's hidden "Looks" holder, so the
// screen's loader checks their art.
#pragma once

#include "meta/Customizer.h"
#include "platform/engine/Registration.h"

#include <array>
#include <cstdint>
#include <vector>

namespace turfswap {

class Animator;
class CharacterStore;
class Engine;
class Scene;
class SceneObject;
class SpriteRenderer;
class TextLabel;
template <class C>
class ScreenBindings;

// One slot as the screen shows it: "OuterBg" (the highlight; none on emote slots), "Bg", "Bg/Text"
// and "Bg/Icon".
struct CustomizerSlotView {
    SceneObject* root = nullptr;
    SceneObject* outer = nullptr;
    SpriteRenderer* bg = nullptr;
    TextLabel* text = nullptr;
    SpriteRenderer* icon = nullptr;
    SceneObject* check = nullptr;  // tray slots only
};

struct CustomizerScreenServices {
    Customizer& customizer;
    CharacterStore& characters;
    Badges& badges;
};

class CustomizerScreen {
public:
    static inline CustomizerScreen* instance = nullptr;
    // The tab heights, design units.
    static constexpr float kTabHeight = 100;
    static constexpr float kChosenTabHeight = 120;
    // The tray's grid.
    static constexpr int32_t kTrayColumns = 5;
    static constexpr float kTrayStepX = 104;
    static constexpr float kTrayStepY = 124;
    static constexpr int32_t kRarities = 4;

    // Bound from the screen.
    SceneObject* window = nullptr;
    SceneObject* stage = nullptr;          // the world-space stage of the preview
    SceneObject* showCharacter = nullptr;  // the preview, a Character
    // The tabs' backgrounds (the tab is the parent): 0 character, 1 equipment, 2 emotes.
    SpriteRenderer* characterTab = nullptr;
    SpriteRenderer* equipmentTab = nullptr;
    SpriteRenderer* emotesTab = nullptr;
    TextLabel* infoText = nullptr;    // the page title
    TextLabel* infoShadow = nullptr;  // its child 0
    SceneObject* charInfoBox = nullptr;
    SceneObject* equipmentBox = nullptr;
    SceneObject* emoteBox = nullptr;
    SceneObject* gearBox = nullptr;  // the current-gear slots, shown beside the character and equipment pages
    Animator* infoAnimator = nullptr;
    TextLabel* longName = nullptr;
    TextLabel* description = nullptr;
    SceneObject* content = nullptr;  // the tray
    SceneObject* slotTemplate = nullptr;
    std::array<CustomizerSlotView, Customizer::kGearSlots> currentGear{};
    std::array<CustomizerSlotView, Customizer::kEmoteSlots> currentEmotes{};
    SpriteRenderer* tabNormal = nullptr;
    SpriteRenderer* tabChosen = nullptr;
    SpriteRenderer* gearBgSprite = nullptr;
    SpriteRenderer* emoteBgSprite = nullptr;
    SpriteRenderer* rarity0 = nullptr;
    SpriteRenderer* rarity1 = nullptr;
    SpriteRenderer* rarity2 = nullptr;
    SpriteRenderer* rarity3 = nullptr;

    // From the bound ones.
    std::array<SpriteRenderer*, 3> tabs{};
    std::array<SpriteRenderer*, kRarities> rarityBgs{};

    std::vector<SceneObject*> traySlots;  // run time, parallel to the customizer's tray

    // Loads the menu screen beside what is loaded (or shares it) and finds its objects; the
    // window starts closed. Throws DataError naming a missing object.
    CustomizerScreen(Engine& engine, CustomizerScreenServices services);
    ~CustomizerScreen();
    CustomizerScreen(const CustomizerScreen&) = delete;
    CustomizerScreen& operator=(const CustomizerScreen&) = delete;

    // The window's own declaration, then one per fixed slot and the tray's slot template.
    static const ScreenBindings<CustomizerScreen>& Declaration();
    static const std::vector<ScreenBindings<CustomizerSlotView>>& SlotDeclarations();

    // Opening: the stored character on the preview, the tray, the current gear, the panel
    // down, the equipment page.
    void Open();
    // Closing: the panel down, the window and the stage off.
    void Close();
    bool IsOpen() const;
    // The tabs: Toggle (0 equipment, 1 emotes, other the character page), then the redraw.
    void ShowEquipment();
    void ShowEmotes();
    void ShowCharacter();
    void MouseIn();
    void MouseOut();
    void Swag();
    // A tap on a tray slot, then the redraw.
    void TapTray(size_t index);
    // The window from the customizer's state.
    void Draw();

private:
    void DrawTabs();
    void DrawSlots();
    void DrawTray();
    void FillTraySlot(SceneObject& copy, const CustomizerSlot& slot, size_t index);

    CustomizerScreenServices s_;
    Engine& engine_;
    Scene* scene_ = nullptr;
    SceneObject* infoPanel_ =
        nullptr;  // handed to the customizer; compared, never read, once the screen goes
    std::vector<Registration> operations_;
    std::vector<Registration> clicks_;
};

}  // namespace turfswap
