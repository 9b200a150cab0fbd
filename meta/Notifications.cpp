/*
 * Tracks which badges are raised and switches the badge objects to match. Raised paths live in the
 * preferences and are mirrored in activeNotifications; adding or removing one writes the store,
 * brings the list in line and then lets UpdateNotificationStates decide again for every kept
 * badge. A badge shows only if its path is raised and its place suits the current view. Raising a
 * path raises its parents too, which leads the player down from window to tab to item. The
 * controller holds plain pointers to badges it does not own, so badge and controller each undo the
 * link when destroyed.
 */
#include "meta/Notifications.h"

#include "profile/Prefs.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

Notifications* Notifications::instance = nullptr;

namespace {
// A path from its three parts, ending at the first part left out.
NotificationPath PathOf(int32_t sector, int32_t subSector, int32_t subSector2) {
    NotificationPath path;
    for (int32_t part : {sector, subSector, subSector2}) {
        if (part < 0) break;
        path.push_back(part);
    }
    return path;
}

std::string Text(int32_t sector, int32_t subSector, int32_t subSector2) {
    return "(" + std::to_string(sector) + ", " + std::to_string(subSector) + ", " +
           std::to_string(subSector2) + ")";
}

// Matches paths of exactly two parts. An item below a wear tab does not match itself, but raising
// it raises its tab, which does.
bool IsWearTab(const NotificationPath& p) {
    return p.size() == 2 && p[0] == Notifications::kCustomizer && p[1] >= Notifications::kFirstWear &&
           p[1] <= Notifications::kLastWear;
}
}  // namespace

// ---- the badge object ----

Badge::Badge(const Badge& other)
    : placementPath(other.placementPath), isStatic(other.isStatic), temporaryHidden(other.temporaryHidden) {}

Badge::~Badge() {
    // The controller's list would otherwise keep a pointer to a destroyed badge.
    if (keeper_) keeper_->Forget(*this);
}

// ---- the controller ----

Notifications::Notifications(NotificationsServices services) : s_(services) {
    // The first one made is the instance until the wiring root says otherwise.
    if (!instance) instance = this;
    // Filled here so that badges handed to Keep later can be switched correctly at once.
    LoadFromPrefs();
}

Notifications::~Notifications() {
    // Badges may outlive the controller; with the link cleared, their destructors do not call into
    // it.
    for (Badge* badge : notifications_) badge->keeper_ = nullptr;
    if (instance == this) instance = nullptr;
}

// The parts are joined without a separator, so {3, 0} ends in "30". Paths with one-digit parts get
// distinct keys; a two-digit part could clash, as {1, 12} and {1, 1, 2} both end in "112".
std::string Notifications::Key(const NotificationPath& path) {
    std::string key(Prefs::Notification);
    for (int32_t part : path) key += std::to_string(part);
    return key;
}

bool Notifications::Inside(int32_t sector, int32_t subSector, int32_t subSector2) {
    // A negative sub-sector or item means that it is left out, but an item needs its sub-sector:
    // (3, -1, 2) is refused, while (3, -1, -1) is a plain window.
    return sector >= 0 && sector < sectorCount && subSector < subSectorCount &&
           subSector2 < subSector2Count && (subSector2 < 0 || subSector >= 0);
}

bool Notifications::BadgePathOf(int32_t sector, int32_t subSector, int32_t subSector2,
                                NotificationPath& path) {
    if (!Inside(sector, subSector, subSector2)) {
        s_.log.LogError("Notifications: the badge " + Text(sector, subSector, subSector2) +
                        " lies outside the bounds; ignored");
        return false;
    }
    path = PathOf(sector, subSector, subSector2);
    return true;
}

bool Notifications::Stored(const NotificationPath& path) {
    const std::string key = Key(path);
    const int32_t value = s_.store.GetInt(key);
    // Only 1 counts as raised. A plain 0 or an absent entry is normal; other numbers, and an entry
    // that reads 0 but holds text, are damage.
    if (value == 1) return true;
    std::string damage;
    if (value != 0)
        damage = "reads " + std::to_string(value);
    else if (s_.store.HasKey(key) && !s_.store.GetString(key).empty())
        damage = "holds a text";
    // Each damaged key is logged once, since LoadFromPrefs reads every key again after each
    // removal.
    if (!damage.empty() && reported_.insert(key).second)
        s_.log.LogError("Notifications: the stored badge \"" + key + "\" " + damage +
                        "; taken as not raised");
    return false;
}

void Notifications::Store(const NotificationPath& path, int32_t value) {
    s_.store.SetInt(Key(path), value);
}

void Notifications::Keep(Badge& badge) {
    // Keeping a badge twice changes nothing, so the list holds no duplicates. A badge of another
    // controller is taken off that one's list first, as it has a single keeper.
    if (badge.keeper_ == this) return;
    if (badge.keeper_) badge.keeper_->Forget(badge);
    badge.keeper_ = this;
    notifications_.push_back(&badge);
    if (CheckIfActive(badge) && CheckIfUnderCurrent(badge) && !badge.temporaryHidden)
        badge.Activate();
    else
        badge.Disable();
}

void Notifications::Forget(const Badge& badge) {
    // Only the list entry goes; keeper_ is left to the caller.
    std::erase(notifications_, &badge);
}

int32_t Notifications::CurrentWindow() const {
    return activeView.empty() ? -1 : activeView.front();
}

void Notifications::LoadFromPrefs() {
    // Rebuilt from the store with each raised path once and parents ahead of their children, which
    // also clears the duplicates that AddNotification can leave.
    activeNotifications.clear();
    for (int32_t s = 0; s < sectorCount; ++s) {
        if (Stored({s})) activeNotifications.push_back({s});
        for (int32_t t = 0; t < subSectorCount; ++t) {
            if (Stored({s, t})) activeNotifications.push_back({s, t});
            for (int32_t k = 0; k < subSector2Count; ++k)
                if (Stored({s, t, k})) activeNotifications.push_back({s, t, k});
        }
    }
}

void Notifications::AddNotification(int32_t sector, int32_t subSector, int32_t subSector2) {
    NotificationPath path;
    if (!BadgePathOf(sector, subSector, subSector2, path)) return;
    Store(path, 1);
    // Raising (3, 0, 2) stores {3, 0}, {3} and {3, 0, 2}. A parent that was already raised is
    // listed again, which does no harm because the list is only searched for a match.
    if (path.size() == 3) {
        Store({sector, subSector}, 1);
        activeNotifications.push_back({sector, subSector});
    }
    if (path.size() >= 2) {
        Store({sector}, 1);
        activeNotifications.push_back({sector});
    }
    activeNotifications.push_back(path);
    UpdateNotificationStates(true);
}

void Notifications::RemoveNotification(int32_t sector, int32_t subSector, int32_t subSector2) {
    NotificationPath path;
    // A path that is not raised returns early, so its parents are not touched.
    if (!BadgePathOf(sector, subSector, subSector2, path) || !Stored(path)) return;
    bool parentsLeft = false;
    if (path.size() == 3) {
        // Looks for another raised item under the same tab. With items 1 and 2 raised under {3,
        // 0}, removing item 2 leaves {3, 0} and {3} raised; removing item 1 afterwards lowers {3,
        // 0} too.
        for (int32_t k = 0; k < subSector2Count && !parentsLeft; ++k)
            parentsLeft = k != subSector2 && Stored({sector, subSector, k});
        if (!parentsLeft) ActualRemove(sector, subSector, -1);
    }
    // A tab that stays raised keeps its window raised, so the window is checked only when the tab
    // goes. It is lowered if no other tab in it is raised.
    if (path.size() >= 2 && !parentsLeft) {
        bool others = false;
        for (int32_t t = 0; t < subSectorCount && !others; ++t)
            others = t != subSector && Stored({sector, t});
        if (!others) ActualRemove(sector, -1, -1);
    }
    ActualRemove(sector, subSector, subSector2);
    UpdateNotificationStates(false);
}

void Notifications::ActualRemove(int32_t sector, int32_t subSector, int32_t subSector2) {
    NotificationPath path;
    if (!BadgePathOf(sector, subSector, subSector2, path)) return;
    Store(path, 0);
    // Reloading drops every copy of the path from the list, not just the first.
    LoadFromPrefs();
}

// Takes one copy out of the list in memory and leaves the store alone, so the next LoadFromPrefs
// brings a stored path back.
void Notifications::RemoveFromActives(const NotificationPath& path) {
    if (auto it = std::find(activeNotifications.begin(), activeNotifications.end(), path);
        it != activeNotifications.end())
        activeNotifications.erase(it);
}

bool Notifications::CheckIfActive(const Badge& badge) const {
    const NotificationPath& p = badge.placementPath;
    if (std::find(activeNotifications.begin(), activeNotifications.end(), p) != activeNotifications.end())
        return true;
    // The equipment tab shows the four wear kinds together: one raised kind raises them all.
    return IsWearTab(p) && std::any_of(activeNotifications.begin(), activeNotifications.end(), IsWearTab);
}

// With the view {3, 0}, the window badge {1}, the tab badge {3, 1} and the item badge {3, 0, 2}
// qualify, but {3} and {3, 0} do not, as the player is already there. Items of another tab, such
// as {3, 1, 2}, pass the tab test as well.
bool Notifications::CheckIfUnderCurrent(const Badge& badge) const {
    const NotificationPath& p = badge.placementPath;
    const NotificationPath& v = activeView;
    if (p.empty()) return false;
    // A window badge, while another window is shown.
    if (p.size() == 1 && (v.empty() || p[0] != v[0])) return true;
    // A tab badge, while another tab of its window is shown.
    if (p.size() > 1 && v.size() == 2 && p[0] == v[0] && p[1] != v[1]) return true;
    // A badge one step below the view.
    return p.size() == v.size() + 1 && std::equal(v.begin(), v.end(), p.begin());
}

bool Notifications::DoesNotiExists(const NotificationPath& path) const {
    // Gone badges can stay listed until the next update, so they are passed over and do not block
    // a new badge for the same path.
    return std::any_of(notifications_.begin(), notifications_.end(),
                       [&](const Badge* b) { return !b->Gone() && b->placementPath == path; });
}

void Notifications::UpdateNotificationStates(bool showHidden) {
    // The survivors go into a new list, so nothing is erased from the one being walked.
    std::vector<Badge*> kept;
    kept.reserve(notifications_.size());
    for (Badge* badge : notifications_) {
        if (badge->Gone()) {
            badge->keeper_ = nullptr;
            continue;
        }
        const bool shown = CheckIfActive(*badge) && CheckIfUnderCurrent(*badge);
        // The hidden mark is cleared even where the badge does not belong now, so that a later
        // view can show it.
        if (showHidden && badge->temporaryHidden) {
            // A badge hidden for the moment comes back where it belongs, and only there.
            badge->temporaryHidden = false;
            if (shown) s_.log.Log("showing hidden");
        }
        if (shown && !badge->temporaryHidden) {
            badge->Activate();
        } else if (badge->isStatic) {
            badge->Disable();
        } else {
            // Cleared before Destroy, so that the badge's destructor does not call Forget and
            // change the list during this loop.
            badge->keeper_ = nullptr;
            badge->Destroy();
            continue;
        }
        kept.push_back(badge);
    }
    notifications_ = std::move(kept);
}

void Notifications::ViewChanged(int32_t sector, int32_t subSector, int32_t subSector2) {
    // The view is not checked against the bounds. A negative sector gives an empty view, in which
    // raised window badges qualify.
    activeView = PathOf(sector, subSector, subSector2);
    UpdateNotificationStates(true);
}

SceneObject* Notifications::AddDynamicNoti(SceneObject& parent, int32_t sector, int32_t subSector,
                                           int32_t subSector2) {
    // A path outside the bounds is never raised (a level past the guided ones): nothing to make.
    if (!Inside(sector, subSector, subSector2)) return nullptr;
    const NotificationPath path = PathOf(sector, subSector, subSector2);
    // Only a raised path gets a badge, and only one at a time. These cases return null without a
    // log entry, as nothing is wrong.
    if (!Stored(path) || DoesNotiExists(path) || !s_.screen) return nullptr;
    Badge* badge = s_.screen->MakeBadge(parent);
    if (!badge) {
        s_.log.LogError("Notifications: no badge template for " + Text(sector, subSector, subSector2));
        return nullptr;
    }
    badge->placementPath = path;
    badge->isStatic = false;
    badge->temporaryHidden = false;
    badge->keeper_ = this;
    notifications_.push_back(badge);
    // The path was found raised above, so only the view is left to decide whether the badge shows
    // at once.
    if (CheckIfUnderCurrent(*badge))
        badge->Activate();
    else
        badge->Disable();
    return badge->Node();
}

void Notifications::HideNotiTemporarily(int32_t sector, int32_t subSector, int32_t subSector2) {
    const NotificationPath path = PathOf(sector, subSector, subSector2);
    for (Badge* badge : notifications_)
        if (!badge->Gone() && badge->placementPath == path && badge->isActive()) {
            // The path stays raised in the store. The badge returns with the next AddNotification
            // or ViewChanged, which clear this mark, but not through RemoveNotification.
            badge->temporaryHidden = true;
            badge->Disable();
            return;
        }
}

void Notifications::PrintActives() {
    std::string text;
    for (const NotificationPath& path : activeNotifications) {
        // The parts are run together as in Key, so {3, 0} prints as 30.
        for (int32_t part : path) text += std::to_string(part);
        text += "\n";
    }
    s_.log.Log(text);
}

// ---- Badges ----

void Notifications::AddBadge(BadgePath path) {
    AddNotification(path.sector, path.sub, path.item);
}

void Notifications::RemoveBadge(BadgePath path) {
    RemoveNotification(path.sector, path.sub, path.item);
}

SceneObject* Notifications::DynamicBadge(BadgePath path, SceneObject& on) {
    return AddDynamicNoti(on, path.sector, path.sub, path.item);
}

void Notifications::ChangeView(BadgePath path) {
    ViewChanged(path.sector, path.sub, path.item);
}

}  // namespace turfswap
