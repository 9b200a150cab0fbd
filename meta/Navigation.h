// The menus' navigation bar at the bottom of every menu window: five slots,
// one per window (0 shop, 1 wheel, 2 home, 3 campaign, 4 customizer). The bar
// eases toward the window shown: its slot takes two sixths of the bar and the
// others one sixth each, its icon grows and rises and its label shows, and its
// background is the chosen one. A window the player has not opened up yet
// shows a padlock instead of its icon and takes no press; the locks are the
// stored ones, read again on every window change and whenever the game opens
// a window. A press on an open slot asks the menus to open that window.
//
// It tells the badges which window is shown, and it is what the campaign, the
// wheel and the match reach of the menus (`MenuNavigation`, `MatchMenus`).
// The header stays free of the engine's own headers, so the wiring root can
// set the instance without them.
#pragma once

#include "match/MatchMenus.h"
#include "meta/MetaOutlets.h"
#include "platform/core/Color.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace turfswap {

class Badges;
class Button;
class DebugLog;
class Engine;
class KeyValueStore;
class SceneObject;
class SpriteRenderer;
template <class C>
class ScreenBindings;

// The menus' windows as the bar opens them; the menus' controller answers.
class MenuWindows {
public:
    virtual ~MenuWindows() = default;
    // Opens window `index` of the menus (0 shop .. 4 customizer).
    virtual void ActivateWindowByIndex(int32_t index) = 0;
    // True while the welcome or the connection overlay is up.
    virtual bool IsLoading() const = 0;
};

// The bar's tuning, the values of its screen object.
struct NavigationLook {
    float iconDefHeight = 60;  // an icon's resting height above its slot's bottom
    float slotLerpSpeed = 12;  // speed of every move of the bar, per second
    std::string defaultBgSprite = "nav_slot.svg";
    std::string chosenBgSprite = "nav_slot_chosen.svg";

    // Reads the values of the bar's object; every problem goes to problems with the file and
    // the entry, and the defaults stand for what is wrong. With an art folder, the sprites
    // must be pictures in it.
    static NavigationLook Read(const nlohmann::json& values, const std::string& file,
                               std::vector<std::string>& problems, const std::filesystem::path& art = {});
    // The tuning in the bar's screen file under an assets folder; the parts of each slot are
    // checked there too.
    static NavigationLook ReadFile(const std::filesystem::path& assets, std::vector<std::string>& problems);
};

// What the bar works with.
struct NavigationServices {
    KeyValueStore& store;
    DebugLog& log;
    Badges& badges;
    MenuWindows& windows;
};

// The menus' bar as a screen made before it reaches it: the wired bar (Navigation's
// instance) when there is one, nothing to lock and never loading while there is none.
class WiredNavigation final : public MenuNavigation {
public:
    void RefreshLocks() override;
    void LockFor(float seconds) override;
    bool IsLoading() const override;
    int32_t ChosenWindow() const override;
};

class Navigation final : public Behaviour, public MenuNavigation, public MatchMenus {
public:
    // The live bar: the first one made, or the one the wiring root sets.
    static inline Navigation* instance = nullptr;

    static constexpr int32_t kSlots = 5;
    static constexpr const char* kFile = "menu/navigation.json";
    // A narrow slot's share of the bar; the chosen slot takes two.
    static constexpr float kNarrow = 0.16666f;
    static constexpr float kChosenIconScale = 1.33f;
    static constexpr float kChosenIconHeight = 125;

    // Bound from the screen.
    SceneObject* canvas = nullptr;  // the screen's object, holding the tuning values
    SceneObject* bar = nullptr;     // the bar along the bottom
    SceneObject* bg = nullptr;      // its background
    // Per slot, in window order: the slot, its icon (child 0 the padlock), label and background.
    std::array<SceneObject*, kSlots> items{};
    std::array<SceneObject*, kSlots> icons{};
    std::array<SceneObject*, kSlots> texts{};
    std::array<SpriteRenderer*, kSlots> bgs{};
    std::array<Button*, kSlots> buttons{};

    NavigationLook look;
    int32_t chosenItem = -1;  // the window shown; -1 before the first window change

    // Loads the menus' screen beside what is loaded (once) and finds the bar; reads the stored
    // locks. Throws DataError naming a missing object or a bad tuning value.
    Navigation(Engine& engine, NavigationServices services);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    static const ScreenBindings<Navigation>& Declaration();

    // The window shown changes: the bar moves toward its slot, the badges are told, the locks
    // are read again. A locked window's slot is chosen all the same; only its press stays off.
    // A number that is no window changes nothing and is logged.
    void ChangeView(int32_t target);
    // Applies the five stored locks.
    void UpdateLocks();
    // One slot: its icon or its padlock, and whether its press is taken.
    void LockSlot(int32_t index, bool opened);
    // Shows or hides the whole bar.
    void Show(bool onoff);
    // Whether window `index` is open by its stored lock. A stored value other than 0 or 1 is
    // read as open (a window never locks again once opened, so this keeps the player's
    // progress) and logged once.
    bool Opened(int32_t index);
    // Presses are taken again where the locks allow.
    void EnableNavigation();
    // Whether a slot's press is taken now.
    bool Usable(int32_t index) const;

    // ---- MenuNavigation ----
    void RefreshLocks() override { UpdateLocks(); }
    // Every slot takes no press for that long (the longer of two holds counts).
    void LockFor(float seconds) override;
    bool IsLoading() const override;
    int32_t ChosenWindow() const override { return chosenItem; }

    // ---- MatchMenus ----
    void RemoveBadge(int32_t sector, int32_t subSector, int32_t subSector2) override;

    void Update(Engine& engine) override;

private:
    void Pressed(int32_t index);
    // Moves every slot, icon and label toward the chosen layout by a fraction t of the way.
    void Animate(float t);

    Engine& engine_;
    NavigationServices s_;
    std::array<bool, kSlots> opened_{};
    std::array<Color, kSlots> iconColors_{};
    float holdLeft_ = 0;                // seconds the presses are still held off
    std::set<std::string> reported_;    // damaged lock keys already logged
    std::vector<Registration> clicks_;  // last: released first
    Registration behaviour_;
};

}  // namespace turfswap
