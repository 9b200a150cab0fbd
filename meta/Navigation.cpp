/*
 * Reads and checks the bar's tuning, gathers the parts of its slots, and then runs the bar frame
 * by frame. Outside calls only change state: ChangeView sets the chosen slot, LockSlot and LockFor
 * set what may be pressed. Update counts down the hold and lets Animate ease the layout toward
 * that state. A press goes the other way, through Pressed to the menus' windows, and the bar
 * itself moves only when ChangeView is called. Usable joins the stored lock with the hold and
 * decides on presses everywhere.
 */
#include "meta/Navigation.h"

#include "platform/engine/Button.h"
#include "platform/engine/DataError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/SpriteRenderer.h"
#include "profile/Prefs.h"
#include "rules/Services.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace turfswap {

namespace {

using nlohmann::json;

constexpr const char* kRoot = "Navigation";
// Read starts its problem texts with the file and this entry, and the constructor cuts both off by
// length, so the two must keep using the same text.
constexpr const char* kValuesEntry = "object \"Navigation\".values";
constexpr float kMostLerpSpeed = 1000;
constexpr float kMostIconHeight = 400;

// Called each frame with the current value as from, it covers a share of the distance left, so
// moves start fast and slow down: from 60 to 125 with t 0.2 gives 73, then 83.4.
float Toward(float from, float to, float t) {
    return from + (to - from) * t;
}

Vec2 Toward(Vec2 from, Vec2 to, float t) {
    return {Toward(from.x, to.x, t), Toward(from.y, to.y, t)};
}

// A slot's part below the screen's object ("Bar/Slot2/Icon"), or the slot itself.
std::string SlotPart(int32_t index, const char* part = nullptr) {
    std::string path = "Bar/Slot" + std::to_string(index);
    return part ? path + "/" + part : path;
}

}  // namespace

NavigationLook NavigationLook::Read(const json& values, const std::string& file,
                                    std::vector<std::string>& problems, const std::filesystem::path& art) {
    NavigationLook look;
    const std::string at = std::string(kValuesEntry) + ".";
    // A number in (least, most], or [least, most] when the least is allowed.
    const auto number = [&](const char* key, float& out, float least, bool leastAllowed, float most) {
        if (!values.is_object() || !values.contains(key)) {
            problems.push_back(file + ": " + at + key + ": missing");
            return;
        }
        const json& v = values[key];
        // For a value that is not a number, low stays false and the next test stops at is_number,
        // so get is not called on the wrong type.
        const bool low = v.is_number() && (leastAllowed ? v.get<double>() < least : v.get<double>() <= least);
        if (!v.is_number() || low || v.get<double>() > most) {
            problems.push_back(file + ": " + at + key + ": must be a number " +
                               (leastAllowed ? "from " : "above ") + std::to_string(int(least)) +
                               (leastAllowed ? " to " : " and at most ") + std::to_string(int(most)));
            return;
        }
        out = v.get<float>();
    };
    const auto sprite = [&](const char* key, std::string& out) {
        if (!values.is_object() || !values.contains(key) || !values[key].is_string() ||
            values[key].get<std::string>().empty()) {
            problems.push_back(file + ": " + at + key + ": must name a picture of the art folder");
            return;
        }
        const std::string name = values[key].get<std::string>();
        // An empty art path skips the file test and checks only that a name is given; the
        // constructor reads the values this way.
        if (!art.empty() && !std::filesystem::is_regular_file(art / name)) {
            problems.push_back(file + ": " + at + key + ": no picture \"" + name + "\" in the art folder");
            return;
        }
        out = name;
    };
    number("iconDefHeight", look.iconDefHeight, 0, true, kMostIconHeight);
    // Zero is refused here, though allowed for the height: with no speed, Animate would get t 0
    // and the bar would never move.
    number("slotLerpSpeed", look.slotLerpSpeed, 0, false, kMostLerpSpeed);
    sprite("defaultBgSprite", look.defaultBgSprite);
    sprite("chosenBgSprite", look.chosenBgSprite);
    return look;
}

NavigationLook NavigationLook::ReadFile(const std::filesystem::path& assets,
                                        std::vector<std::string>& problems) {
    const std::filesystem::path file = assets / "screens" / Navigation::kFile;
    std::ifstream in(file);
    // Parsing without exceptions turns broken text into a discarded value, which is no object, so
    // a missing file and a malformed one end in the same report.
    const json root = in ? json::parse(in, nullptr, false) : json();
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        problems.push_back(file.string() + ": file: cannot be read as a screen file");
        return {};
    }
    // The pointer returned points into root and is good only while root lives unchanged.
    const auto child = [](const json& o, const std::string& name) -> const json* {
        if (!o.is_object() || !o.contains("children") || !o["children"].is_array()) return nullptr;
        for (const json& c : o["children"])
            if (c.is_object() && c.value("name", "") == name) return &c;
        return nullptr;
    };
    const auto has = [](const json* o, const char* component) { return o && o->contains(component); };
    for (const json& o : root["objects"]) {
        if (!o.is_object() || o.value("name", "") != kRoot) continue;
        const json* strip = child(o, "Bar");
        if (!strip) problems.push_back(file.string() + ": object \"" + kRoot + "/Bar\": missing");
        // Without a bar the loop is skipped, so its absence is reported once and not again for all
        // five slots.
        for (int32_t i = 0; i < Navigation::kSlots && strip; ++i) {
            const std::string slotName = SlotPart(i);
            // The children are looked up by plain name, so "Bar/Slot2" is cut to "Slot2".
            const json* slot = child(*strip, slotName.substr(std::string("Bar/").size()));
            const json* icon = slot ? child(*slot, "Icon") : nullptr;
            const json* lock = icon ? child(*icon, "Lock") : nullptr;
            // Compares addresses, not names: the padlock must be the very first child, because
            // LockSlot switches the icon's front child.
            const bool lockFirst = lock && &(*icon)["children"][0] == lock;
            if (!has(slot, "button") || !has(slot, "sprite") ||
                !has(slot ? child(*slot, "Bg") : nullptr, "sprite") || !has(icon, "sprite") || !lockFirst ||
                !(slot && child(*slot, "Label")))
                problems.push_back(
                    file.string() + ": object \"" + kRoot + "/" + slotName +
                    "\": a slot needs a button and a sprite, a \"Bg\" sprite, an \"Icon\" sprite "
                    "whose first child is its \"Lock\", and a \"Label\"");
        }
        // Without a "values" entry an empty object is read, so all four tuning keys are reported
        // as missing.
        return Read(o.value("values", json::object()), file.string(), problems, assets / "art");
    }
    problems.push_back(file.string() + ": object \"" + kRoot + "\": missing");
    return {};
}

const ScreenBindings<Navigation>& Navigation::Declaration() {
    static const ScreenBindings<Navigation> declaration = [] {
        ScreenBindings<Navigation> d("Navigation", "menu");
        d.Bind(kRoot, &Navigation::canvas)
            .Bind(std::string(kRoot) + "/Bar", &Navigation::bar)
            .Bind(std::string(kRoot) + "/Bar/Bg", &Navigation::bg);
        return d;
    }();
    return declaration;
}

Navigation::Navigation(Engine& engine, NavigationServices services) : engine_(engine), s_(services) {
    if (!instance) instance = this;
    const ScreenBindings<Navigation>& declaration = Declaration();
    engine.LoadSceneShared(declaration.Screen());
    declaration.Resolve(engine, *this);
    const std::string file = "assets/screens/" + std::string(kFile);
    std::vector<std::string> problems;
    look = NavigationLook::Read(canvas->values, file, problems);
    // A problem reads "file: entry.key: message"; the error names the values and the key.
    if (!problems.empty())
        throw DataError(file, kValuesEntry,
                        problems.front().substr(file.size() + 2 + std::string(kValuesEntry).size() + 1));
    // The slots' parts, found once: per-frame code uses the pointers.
    const auto part = [&](int32_t index, const char* name) -> SceneObject& {
        SceneObject* o = canvas->Find(SlotPart(index, name));
        if (!o)
            throw DataError(file, "object \"" + std::string(kRoot) + "/" + SlotPart(index, name) + "\"",
                            "missing");
        return *o;
    };
    for (int32_t i = 0; i < kSlots; ++i) {
        SceneObject& slot = part(i, nullptr);
        SceneObject& icon = part(i, "Icon");
        SceneObject& label = part(i, "Label");
        SceneObject& slotBg = part(i, "Bg");
        SceneObject& lock = part(i, "Icon/Lock");
        items[i] = &slot;
        icons[i] = &icon;
        texts[i] = &label;
        bgs[i] = slotBg.Get<SpriteRenderer>();
        buttons[i] = slot.Get<Button>();
        // front() has an element to return here, since part() has already found the padlock below
        // this icon.
        if (!slot.rect || !icon.rect || icon.Children().front().get() != &lock ||
            !icon.Get<SpriteRenderer>() || !bgs[i] || !buttons[i])
            throw DataError(file, "object \"" + std::string(kRoot) + "/" + SlotPart(i) + "\"",
                            "a slot needs a rect with a button, an icon sprite with its padlock first, and a "
                            "background sprite");
        // Saved before the first UpdateLocks, because LockSlot sets the icon's alpha to 0 on a
        // locked slot and needs the original colour to bring it back.
        iconColors_[i] = icon.Get<SpriteRenderer>()->color;
        clicks_.push_back(buttons[i]->OnClick([this, i] { Pressed(i); }));
    }
    // Must follow the loop: it uses the icons, buttons and saved colours of all slots.
    UpdateLocks();
    // Comes last, as Update works through the slot pointers filled above.
    behaviour_ = engine.AddBehaviour(*this);
}

Navigation::~Navigation() {
    // Clears the pointer only if it is this bar, so destroying another one leaves the live bar
    // wired.
    if (instance == this) instance = nullptr;
}

void Navigation::ChangeView(int32_t target) {
    if (target < 0 || target >= kSlots) {
        s_.log.Log("Navigation: no window " + std::to_string(target));
        return;
    }
    // Only the target changes here; the slots ease toward it over the next updates.
    chosenItem = target;
    s_.badges.ChangeView({.sector = target, .sub = -1, .item = -1});
    UpdateLocks();
}

bool Navigation::Opened(int32_t index) {
    const std::string key = Prefs::Key(Prefs::UiAreasLocked, index);
    const int32_t value = s_.store.GetInt(key);
    if (value == 0 || value == 1) return value == 0;
    // insert reports true only for a key not yet in the set, which keeps repeated lock reads from
    // filling the log.
    if (reported_.insert(key).second)
        s_.log.Log("Navigation: the stored lock " + key + " reads " + std::to_string(value) +
                   ", neither 0 nor 1; the window is taken as open");
    return true;
}

void Navigation::UpdateLocks() {
    for (int32_t i = 0; i < kSlots; ++i) LockSlot(i, Opened(i));
}

void Navigation::LockSlot(int32_t index, bool opened) {
    if (index < 0 || index >= kSlots) return;
    opened_[index] = opened;
    SpriteRenderer* icon = icons[index]->Get<SpriteRenderer>();
    icon->color = iconColors_[index];
    // The icon is made transparent and not switched off, because the padlock is its child and
    // would disappear with it.
    if (!opened) icon->color.a = 0;
    icons[index]->Children().front()->activeSelf = !opened;
    // Asks Usable and not just opened, so reading the locks again during a hold does not free the
    // buttons early.
    buttons[index]->interactable = Usable(index);
}

bool Navigation::Usable(int32_t index) const {
    return index >= 0 && index < kSlots && opened_[index] && holdLeft_ <= 0;
}

void Navigation::Show(bool onoff) {
    bg->activeSelf = onoff;
    for (SceneObject* slot : items) slot->activeSelf = onoff;
}

void Navigation::LockFor(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    // With 2 seconds left, a call for 0.5 keeps 2 and a call for 3 makes it 3; holds do not add
    // up.
    holdLeft_ = std::max(holdLeft_, seconds);
    // opened_ is left alone, so EnableNavigation can tell which slots to give back.
    for (Button* button : buttons) button->interactable = false;
}

void Navigation::EnableNavigation() {
    // Cleared before the loop, since Usable refuses every slot while a hold remains.
    holdLeft_ = 0;
    for (int32_t i = 0; i < kSlots; ++i) buttons[i]->interactable = Usable(i);
}

bool Navigation::IsLoading() const {
    return s_.windows.IsLoading();
}

void Navigation::RemoveBadge(int32_t sector, int32_t subSector, int32_t subSector2) {
    s_.badges.RemoveBadge({.sector = sector, .sub = subSector, .item = subSector2});
}

void Navigation::Pressed(int32_t index) {
    // The button takes no press while the slot is locked or held; a press queued before a lock
    // came in the same frame is refused here too.
    if (!Usable(index)) return;
    s_.windows.ActivateWindowByIndex(index);
}

void Navigation::Update(Engine& engine) {
    // Unscaled time keeps the hold and the easing running at normal speed when game time is slowed
    // or stopped.
    const float dt = engine.Clock().UnscaledDeltaTime();
    if (holdLeft_ > 0) {
        holdLeft_ -= dt;
        if (holdLeft_ <= 0) EnableNavigation();
    }
    // At the default speed of 12, a frame of 1/60 second gives 0.2. A frame of 0.2 seconds would
    // give 2.4 and overshoot, so it is cut to 1, which lands on the target.
    Animate(std::clamp(look.slotLerpSpeed * dt, 0.0f, 1.0f));
}

void Navigation::Animate(float t) {
    // Before the first window change no slot is chosen and the five share the bar evenly.
    const float narrow = chosenItem < 0 ? 1.0f / kSlots : kNarrow;
    float a = 0;
    for (int32_t i = 0; i < kSlots; ++i) {
        const bool chosen = i == chosenItem;
        // With slot 2 chosen, the widths are four times 0.16666 and once 0.33332, together 0.99996
        // of the bar. With none chosen, each slot gets 0.2.
        const float w = chosen ? kNarrow + kNarrow : narrow;
        RectLayout& r = *items[i]->rect;
        r.anchorMin = Toward(r.anchorMin, {a, 0}, t);
        r.anchorMax = Toward(r.anchorMax, {a + w, 1}, t);
        // Adds up target widths, not the eased ones, so a slot's right edge and its neighbour's
        // left edge head for the same place.
        a += w;
        const float scale = chosen ? kChosenIconScale : 1.0f;
        icons[i]->scale = Toward(icons[i]->scale, {scale, scale}, t);
        icons[i]->rect->position =
            Toward(icons[i]->rect->position, {0, chosen ? kChosenIconHeight : look.iconDefHeight}, t);
        const float label = chosen ? 1.0f : 0.0f;
        texts[i]->scale = Toward(texts[i]->scale, {label, label}, t);
        const std::string& picture = chosen ? look.chosenBgSprite : look.defaultBgSprite;
        // The picture changes at once, without easing, and is assigned only when it differs.
        if (bgs[i]->image != picture) bgs[i]->image = picture;
    }
}

void WiredNavigation::RefreshLocks() {
    if (Navigation::instance) Navigation::instance->RefreshLocks();
}

void WiredNavigation::LockFor(float seconds) {
    if (Navigation::instance) Navigation::instance->LockFor(seconds);
}

bool WiredNavigation::IsLoading() const {
    return Navigation::instance && Navigation::instance->IsLoading();
}

int32_t WiredNavigation::ChosenWindow() const {
    // -1 has two meanings for the caller: no bar is wired, or the bar has not been told of a
    // window yet.
    return Navigation::instance ? Navigation::instance->ChosenWindow() : -1;
}

}  // namespace turfswap
