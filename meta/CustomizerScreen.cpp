/*
 * Draws the customizer's state on the "menu" screen and turns taps there into calls on it. The
 * binding tables tie scene paths to members once. The constructor resolves them and lends the
 * preview character and the info panel to the customizer, and the destructor takes them back.
 * After that, control runs one way: a tab or tray tap changes the customizer, then Draw copies its
 * section, title, slots and tray onto the scene objects. No page state is kept here, so a change
 * made to the customizer by other means shows only after the next Draw.
 */
#include "meta/CustomizerScreen.h"

#include "meta/CharacterStore.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"

#include <algorithm>

namespace turfswap {

namespace {
constexpr Color kPlainTint{1, 1, 1, 1};
constexpr Color kShaded{0, 0, 0, 0.4f};  // the gear slots' backgrounds beside wear and characters
constexpr const char* kScreen = "menu";
constexpr const char* kController = "CustomizerScreen";

// Binds the parts of one slot below `path`. A part not asked for stays null in the view: gear
// slots have no `check`, emote slots have neither `outer` nor `check`, so drawing code must not
// touch those there.
ScreenBindings<CustomizerSlotView> SlotDeclaration(const std::string& path, bool outer, bool check) {
    ScreenBindings<CustomizerSlotView> d(kController, kScreen);
    d.Bind(path, &CustomizerSlotView::root)
        .Bind(path + "/Bg", &CustomizerSlotView::bg)
        .Bind(path + "/Bg/Text", &CustomizerSlotView::text)
        .Bind(path + "/Bg/Icon", &CustomizerSlotView::icon);
    if (outer) d.Bind(path + "/OuterBg", &CustomizerSlotView::outer);
    if (check) d.Bind(path + "/Check", &CustomizerSlotView::check);
    return d;
}

// Index of the tray template in SlotDeclarations: 4 gear slots (0 to 3) and 5 emote slots (4 to 8)
// come first, so it is 9. It must follow any change to the order there.
constexpr size_t kTemplateDeclaration = Customizer::kGearSlots + Customizer::kEmoteSlots;

// An empty image name switches the icon's object off and leaves its last image in place; the
// object comes back on with the next name that is not empty.
void ShowIcon(SpriteRenderer& icon, const std::string& image) {
    icon.Owner().activeSelf = !image.empty();
    if (!image.empty()) icon.image = image;
}
}  // namespace

const ScreenBindings<CustomizerScreen>& CustomizerScreen::Declaration() {
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // later callers.
    static const ScreenBindings<CustomizerScreen> declaration = [] {
        ScreenBindings<CustomizerScreen> d(kController, kScreen);
        d.Bind("Customizer", &CustomizerScreen::window)
            .Bind("CustomizerStage", &CustomizerScreen::stage)
            .Bind("CustomizerStage/Character", &CustomizerScreen::showCharacter)
            .Bind("Customizer/Tabs/Character/Bg", &CustomizerScreen::characterTab)
            .Bind("Customizer/Tabs/Equipment/Bg", &CustomizerScreen::equipmentTab)
            .Bind("Customizer/Tabs/Emotes/Bg", &CustomizerScreen::emotesTab)
            .Bind("Customizer/Title", &CustomizerScreen::infoText)
            .Bind("Customizer/Title/Shadow", &CustomizerScreen::infoShadow)
            .Bind("Customizer/Pages/Character", &CustomizerScreen::charInfoBox)
            .Bind("Customizer/Pages/Equipment", &CustomizerScreen::equipmentBox)
            .Bind("Customizer/Pages/Emotes", &CustomizerScreen::emoteBox)
            .Bind("Customizer/Gear", &CustomizerScreen::gearBox)
            .Bind("Customizer/InfoPanel", &CustomizerScreen::infoAnimator)
            .Bind("Customizer/InfoPanel/LongName", &CustomizerScreen::longName)
            .Bind("Customizer/InfoPanel/Description", &CustomizerScreen::description)
            .Bind("Customizer/Tray/Content", &CustomizerScreen::content)
            .Bind("Customizer/Templates/Slot", &CustomizerScreen::slotTemplate)
            .Bind("Customizer/Looks/TabNormal", &CustomizerScreen::tabNormal)
            .Bind("Customizer/Looks/TabChosen", &CustomizerScreen::tabChosen)
            .Bind("Customizer/Looks/GearBg", &CustomizerScreen::gearBgSprite)
            .Bind("Customizer/Looks/EmoteBg", &CustomizerScreen::emoteBgSprite)
            .Bind("Customizer/Looks/Rarity0", &CustomizerScreen::rarity0)
            .Bind("Customizer/Looks/Rarity1", &CustomizerScreen::rarity1)
            .Bind("Customizer/Looks/Rarity2", &CustomizerScreen::rarity2)
            .Bind("Customizer/Looks/Rarity3", &CustomizerScreen::rarity3)
            .Operation("Customizer.Toggle0", &CustomizerScreen::ShowEquipment)
            .Operation("Customizer.Toggle1", &CustomizerScreen::ShowEmotes)
            .Operation("Customizer.Toggle2", &CustomizerScreen::ShowCharacter)
            .Operation("Customizer.MouseIn", &CustomizerScreen::MouseIn)
            .Operation("Customizer.MouseOut", &CustomizerScreen::MouseOut)
            .Operation("Customizer.Swag", &CustomizerScreen::Swag);
        return d;
    }();
    return declaration;
}

const std::vector<ScreenBindings<CustomizerSlotView>>& CustomizerScreen::SlotDeclarations() {
    static const std::vector<ScreenBindings<CustomizerSlotView>> declarations = [] {
        std::vector<ScreenBindings<CustomizerSlotView>> all;
        // The order is a contract with the constructor, which picks declarations by position:
        // gear, then emotes, then the template.
        for (int32_t i = 0; i < Customizer::kGearSlots; ++i)
            all.push_back(SlotDeclaration("Customizer/Gear/Slot" + std::to_string(i), true, false));
        for (int32_t i = 0; i < Customizer::kEmoteSlots; ++i)
            all.push_back(SlotDeclaration("Customizer/Pages/Emotes/Slot" + std::to_string(i), false, false));
        all.push_back(SlotDeclaration("Customizer/Templates/Slot", true, true));
        return all;
    }();
    return declarations;
}

CustomizerScreen::CustomizerScreen(Engine& engine, CustomizerScreenServices services)
    : s_(services), engine_(engine) {
    // The first screen made holds `instance`; a later one leaves it alone.
    if (!instance) instance = this;
    const ScreenBindings<CustomizerScreen>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    scene_ = &engine.LoadSceneShared(declaration.Screen());
    // Resolving needs the loaded scene, and everything below needs the resolved pointers: the
    // arrays copy them and the panel is reached through its animator.
    declaration.Resolve(engine, *this);
    const auto& slots = SlotDeclarations();
    for (size_t i = 0; i < currentGear.size(); ++i) slots[i].Resolve(engine, currentGear[i]);
    for (size_t i = 0; i < currentEmotes.size(); ++i)
        slots[currentGear.size() + i].Resolve(engine, currentEmotes[i]);
    // The result is thrown away; resolving is what matters. It throws here if the template lacks a
    // part, which lets FillTraySlot use the parts of each copy without null checks.
    CustomizerSlotView templateParts;
    slots[kTemplateDeclaration].Resolve(engine, templateParts);
    tabs = {characterTab, equipmentTab, emotesTab};
    rarityBgs = {rarity0, rarity1, rarity2, rarity3};
    infoPanel_ = &infoAnimator->Owner();
    s_.customizer.showCharacter = showCharacter;
    s_.customizer.infoPanel = infoPanel_;
    window->activeSelf = false;
    stage->activeSelf = false;
}

CustomizerScreen::~CustomizerScreen() {
    if (instance == this) instance = nullptr;
    // Cleared only while the customizer still points at this screen's objects, so that objects
    // handed over by another screen since then are kept.
    if (s_.customizer.showCharacter == showCharacter) s_.customizer.showCharacter = nullptr;
    if (s_.customizer.infoPanel == infoPanel_) s_.customizer.infoPanel = nullptr;
}

bool CustomizerScreen::IsOpen() const {
    return window->activeSelf;
}

void CustomizerScreen::Open() {
    window->activeSelf = true;
    stage->activeSelf = true;
    // The customizer resets its own state first and the panel is sent down; Draw comes last
    // because it only copies what the state holds by then.
    s_.customizer.Open();
    s_.customizer.MouseOut();
    Draw();
}

void CustomizerScreen::Close() {
    s_.customizer.MouseOut();
    window->activeSelf = false;
    stage->activeSelf = false;
}

void CustomizerScreen::ShowEquipment() {
    s_.customizer.Toggle(Customizer::kEquipment);
    Draw();
}

void CustomizerScreen::ShowEmotes() {
    s_.customizer.Toggle(Customizer::kEmotes);
    Draw();
}

void CustomizerScreen::ShowCharacter() {
    s_.customizer.Toggle(Customizer::kCharacter);
    Draw();
}

void CustomizerScreen::MouseIn() {
    // No redraw is needed for the panel's slide: its animator moves it, and Draw reads nothing
    // about its position.
    s_.customizer.MouseIn();
}

void CustomizerScreen::MouseOut() {
    s_.customizer.MouseOut();
}

void CustomizerScreen::Swag() {
    s_.customizer.Swag();
}

void CustomizerScreen::TapTray(size_t index) {
    // False means the tray has no such slot, so what is drawn still stands.
    if (!s_.customizer.TapTrayItem(index)) return;
    Draw();
}

void CustomizerScreen::Draw() {
    const Customizer& c = s_.customizer;
    DrawTabs();
    // Any section other than equipment and emotes counts as the character page, so exactly one of
    // the three page boxes is on.
    charInfoBox->activeSelf = c.section != Customizer::kEquipment && c.section != Customizer::kEmotes;
    equipmentBox->activeSelf = c.section == Customizer::kEquipment;
    emoteBox->activeSelf = c.section == Customizer::kEmotes;
    gearBox->activeSelf = c.section != Customizer::kEmotes;
    infoText->text = c.title;
    infoShadow->text = c.title;
    // An unknown character gives null, and the panel then shows empty texts instead of the
    // previous character's.
    const CharacterData* own = s_.characters.Character(s_.characters.OwnCharacter());
    longName->text = own ? own->longName : "";
    description->text = own ? own->description : "";
    DrawSlots();
    DrawTray();
}

void CustomizerScreen::DrawTabs() {
    for (size_t i = 0; i < tabs.size(); ++i) {
        // Tabs and sections are numbered differently: the equipment page is section 0 but tab 1,
        // so `chosenTab` is compared here and not `section`.
        const bool chosen = static_cast<int32_t>(i) == s_.customizer.chosenTab;
        tabs[i]->image = (chosen ? tabChosen : tabNormal)->image;
        // The bound sprite is the tab's background, while the height belongs to the tab itself,
        // its parent. A tab without a parent or rect keeps its size.
        if (SceneObject* tab = tabs[i]->Owner().Parent(); tab && tab->rect)
            tab->rect->sizeDelta.y = chosen ? kChosenTabHeight : kTabHeight;
    }
}

void CustomizerScreen::DrawSlots() {
    const Customizer& c = s_.customizer;
    const bool emotes = c.section == Customizer::kEmotes;
    for (size_t i = 0; i < currentGear.size(); ++i) {
        CustomizerSlotView& view = currentGear[i];
        const CustomizerSlot& slot = c.currentGear[i];
        // With `highlightedSlot` at -1 no index matches, and every highlight goes off.
        view.outer->activeSelf = static_cast<int32_t>(i) == c.highlightedSlot;
        view.bg->image = (emotes ? emoteBgSprite : gearBgSprite)->image;
        view.bg->color = emotes ? kPlainTint : kShaded;
        view.text->text = slot.text;
        ShowIcon(*view.icon, slot.icon);
    }
    // Emote slots take only text and icon; their view has no `outer`, and their background stays
    // as the screen made it.
    for (size_t i = 0; i < currentEmotes.size(); ++i) {
        const CustomizerSlot& slot = c.currentEmotes[i];
        currentEmotes[i].text->text = slot.text;
        ShowIcon(*currentEmotes[i].icon, slot.icon);
    }
}

void CustomizerScreen::DrawTray() {
    // Click registrations go before the copies whose buttons they belong to. All three lists are
    // then rebuilt in step, so index i means the same item in the customizer's tray, in
    // `traySlots` and in the click handler.
    clicks_.clear();
    for (SceneObject* old : traySlots)
        if (!old->Destroyed()) scene_->Destroy(*old);
    traySlots.clear();
    const std::vector<CustomizerSlot>& tray = s_.customizer.tray;
    for (size_t i = 0; i < tray.size(); ++i) {
        SceneObject& copy = scene_->Instantiate(*slotTemplate, *content);
        copy.activeSelf = true;
        copy.name = "Slot" + std::to_string(tray[i].type) + "_" + std::to_string(tray[i].subType);
        const auto column = static_cast<float>(static_cast<int32_t>(i) % kTrayColumns);
        const auto row = static_cast<float>(static_cast<int32_t>(i) / kTrayColumns);
        // Columns are centred on the content's middle and rows grow downwards. With 5 columns,
        // item 7 falls in column 2 of row 1: x = (2 - 2) * 104 = 0, y = -124. Column 0 lies at x =
        // -208.
        copy.rect->position = {(column - (kTrayColumns - 1) / 2.0f) * kTrayStepX, -row * kTrayStepY};
        FillTraySlot(copy, tray[i], i);
        traySlots.push_back(&copy);
    }
    // Rounds up to whole rows: 7 items give (7 + 4) / 5 = 2 rows and a height of 248, while an
    // empty tray gives 4 / 5 = 0 and no height.
    const auto rows =
        static_cast<float>((static_cast<int32_t>(tray.size()) + kTrayColumns - 1) / kTrayColumns);
    if (content->rect) content->rect->sizeDelta.y = rows * kTrayStepY;
}

void CustomizerScreen::FillTraySlot(SceneObject& copy, const CustomizerSlot& slot, size_t index) {
    // The template's parts are checked with its declaration; a copy has them all.
    SceneObject* bg = copy.Find("Bg");
    auto* sprite = bg->Get<SpriteRenderer>();
    // A negative rarity (emotes, empty slots) takes the plain background. Rarities above the last
    // one share its background: 5 is clamped to 3, which keeps the index inside `rarityBgs`.
    if (slot.rarity >= 0)
        sprite->image =
            rarityBgs[static_cast<size_t>(std::clamp<int32_t>(slot.rarity, 0, kRarities - 1))]->image;
    else
        sprite->image = emoteBgSprite->image;
    copy.Find("Bg/Text")->Get<TextLabel>()->text = slot.text;
    ShowIcon(*copy.Find("Bg/Icon")->Get<SpriteRenderer>(), slot.icon);
    copy.Find("OuterBg")->activeSelf = false;
    copy.Find("Check")->activeSelf = slot.checked;
    // The handler captures the index and not the slot, because `slot` refers into the customizer's
    // tray, which may be refilled before the tap comes.
    if (auto* button = bg->Get<Button>())
        clicks_.push_back(button->OnClick([this, index] { TapTray(index); }));
    // An empty slot (-1) has no item number to ask a badge for.
    if (slot.subType >= 0)
        s_.badges.DynamicBadge({.sector = Customizer::kBadgeWindow, .sub = slot.type, .item = slot.subType},
                               copy);
}

}  // namespace turfswap
