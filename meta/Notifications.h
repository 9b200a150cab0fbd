// The badges that lead the player through the menus: on a navigation button,
// on a tab, on a level, on a newly owned item. A badge's path is a window
// (0 shop, 1 wheel, 2 home, 3 campaign, 4 customizer), then an optional
// sub-sector and item. Any part of the game raises or clears a badge by its
// path; raising stores the path and its parents, and clearing the last badge
// under a parent clears the parent as well. The stored keys are the truth:
// one integer per path, 1 while it is raised, read back at creation and after
// every clearing, so badges survive restarts.
//
// Every time the view changes (the window, tab or pop-up shown), every badge
// object is switched on or off: a badge shows only where it leads the player
// one step deeper than the view, or sideways to another window or tab. The
// badges placed in a screen for good are kept and switched; a badge made on
// a node for the moment (the level pop-up's play button, a tray item) is made
// from the screen's badge template and goes when it is no longer shown.
//
// It has no engine code of its own: the badge objects are reached as `Badge`,
// and the template copies through `NotificationScreen`, so that the wiring
// root plugs it in.
#pragma once

#include "meta/MetaOutlets.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace turfswap {

class DebugLog;
class KeyValueStore;
class Notifications;
class SceneObject;

// A badge's path: one to three numbers, the window first.
using NotificationPath = std::vector<int32_t>;

// A badge object as the controller switches it. The controller that keeps a
// badge is told when the badge goes, so it never holds one that is gone.
class Badge {
public:
    Badge() = default;
    // A copy (a template's) is kept by no controller until handed to one.
    Badge(const Badge& other);
    Badge& operator=(const Badge&) = delete;
    virtual ~Badge();

    NotificationPath placementPath;  // the badge's path
    bool isStatic = true;            // placed for good (switched off when not shown) or made for a moment
    bool temporaryHidden = false;    // kept off even where it would be shown

    // Switched on: its animation runs and its picture shows.
    virtual bool isActive() const = 0;
    // Its object has been destroyed.
    virtual bool Gone() const = 0;
    // The object the badge is on.
    virtual SceneObject* Node() = 0;
    // On with its "spawn" animation (nothing when already on); off; the "close" animation; removed.
    virtual void Activate() = 0;
    virtual void Disable() = 0;
    virtual void Close2() = 0;
    virtual void Destroy() = 0;

private:
    friend class Notifications;
    Notifications* keeper_ = nullptr;
};

// Where the badges made for a moment come from.
class NotificationScreen {
public:
    virtual ~NotificationScreen() = default;
    // A copy of the badge template under a node, kept by no controller; none when the node's
    // screen has no badge template.
    virtual Badge* MakeBadge(SceneObject& parent) = 0;
};

// What the controller reaches, handed in by the scene.
struct NotificationsServices {
    KeyValueStore& store;
    DebugLog& log;
    NotificationScreen* screen = nullptr;  // none: no badge is made for a moment
};

class Notifications final : public Badges {
public:
    // The live controller; set by the wiring root.
    static Notifications* instance;

    // The bounds of a path: windows, sub-sectors, items. Only paths inside them are stored and read.
    static constexpr int32_t sectorCount = 5;
    static constexpr int32_t subSectorCount = 7;
    static constexpr int32_t subSector2Count = 20;
    // The customizer's window and its wear tabs, shown together on one page.
    static constexpr int32_t kCustomizer = 4;
    static constexpr int32_t kFirstWear = 1;
    static constexpr int32_t kLastWear = 4;

    // Reads the stored badges.
    explicit Notifications(NotificationsServices services);
    ~Notifications() override;
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    NotificationPath activeView;                        // the view shown: (window), (window, tab) or longer
    std::vector<NotificationPath> activeNotifications;  // the raised paths; may hold one more than once
    // Every badge object kept: the screens' own and those made for a moment.
    const std::vector<Badge*>& notifications() const { return notifications_; }

    // Keeps a badge of a screen and switches it for the view.
    void Keep(Badge& badge);

    // The window shown, -1 when none. An argument below 0 is a part of the path left out:
    // (3, -1, -1) is the path (3).
    int32_t CurrentWindow() const;
    void ViewChanged(int32_t sector, int32_t subSector, int32_t subSector2);
    void AddNotification(int32_t sector, int32_t subSector, int32_t subSector2);
    void RemoveNotification(int32_t sector, int32_t subSector, int32_t subSector2);
    // A badge made on a node when its path is raised and no badge of that path is kept; its node, or none.
    SceneObject* AddDynamicNoti(SceneObject& parent, int32_t sector, int32_t subSector, int32_t subSector2);
    // Hides the first shown badge of the path until an update that shows hidden badges.
    void HideNotiTemporarily(int32_t sector, int32_t subSector, int32_t subSector2);
    void LoadFromPrefs();
    void UpdateNotificationStates(bool showHidden);
    bool CheckIfActive(const Badge& badge) const;
    bool CheckIfUnderCurrent(const Badge& badge) const;
    bool DoesNotiExists(const NotificationPath& path) const;
    void RemoveFromActives(const NotificationPath& path);
    void ActualRemove(int32_t sector, int32_t subSector, int32_t subSector2);
    // Every raised path to the log, one a line.
    void PrintActives();

    // The stored key of a path.
    static std::string Key(const NotificationPath& path);

    // ---- Badges ----
    void AddBadge(BadgePath path) override;
    void RemoveBadge(BadgePath path) override;
    SceneObject* DynamicBadge(BadgePath path, SceneObject& on) override;
    void ChangeView(BadgePath path) override;

private:
    friend class Badge;
    static bool Inside(int32_t sector, int32_t subSector, int32_t subSector2);
    // The path of a badge, or none (logged) when it lies outside the bounds.
    bool BadgePathOf(int32_t sector, int32_t subSector, int32_t subSector2, NotificationPath& path);
    // Raised in the store; a value other than 0 or 1 is taken as not raised and logged.
    bool Stored(const NotificationPath& path);
    void Store(const NotificationPath& path, int32_t value);
    void Forget(const Badge& badge);

    NotificationsServices s_;
    std::vector<Badge*> notifications_;
    std::set<std::string> reported_;  // damaged keys already logged
};

}  // namespace turfswap
