// The badges' controller on a store in memory, with badge objects that only
// record what they are told: raising stores a path and its parents, clearing
// the last child clears its parents; a badge shows one step below the view or
// sideways to another window or tab (the customizer's wear tabs together); a
// badge made for the moment is made once and goes when no longer shown; paths
// outside the bounds and damaged stored values are refused and logged; and
// the stored badges read back in a new controller, also as the campaign's
// earlier default wrote them.
#include "meta/Notifications.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace turfswap::test {
namespace {

class FakeBadge final : public Badge {
public:
    explicit FakeBadge(NotificationPath path = {}, bool fixed = true) {
        placementPath = std::move(path);
        isStatic = fixed;
    }
    bool isActive() const override { return on; }
    bool Gone() const override { return gone; }
    SceneObject* Node() override { return &node; }
    void Activate() override {
        if (on) return;
        on = true;
        ++spawns;
    }
    void Disable() override { on = false; }
    void Close2() override {}
    void Destroy() override { gone = !isStatic; }

    bool on = false, gone = false;
    int spawns = 0;
    SceneObject node{"Badge"};
};

class FakeScreen final : public NotificationScreen {
public:
    Badge* MakeBadge(SceneObject&) override {
        made.push_back(std::make_unique<FakeBadge>());
        return made.back().get();
    }
    std::vector<std::unique_ptr<FakeBadge>> made;
};

class NotificationsTest : public ::testing::Test {
protected:
    Notifications& Make() {
        notes = std::make_unique<Notifications>(NotificationsServices{store, log, &screen});
        return *notes;
    }
    int32_t Stored(const std::string& digits) { return store.GetInt("notif" + digits); }
    void Raise(const std::vector<NotificationPath>& paths) {
        for (const NotificationPath& p : paths)
            notes->AddNotification(p[0], p.size() > 1 ? p[1] : -1, p.size() > 2 ? p[2] : -1);
    }
    void View(const NotificationPath& v) {
        notes->ViewChanged(v.empty() ? -1 : v[0], v.size() > 1 ? v[1] : -1, v.size() > 2 ? v[2] : -1);
    }

    MemoryStore store;
    RecordingLog log;
    FakeScreen screen;
    SceneObject parent{"Play"};
    std::unique_ptr<Notifications> notes;
};

TEST_F(NotificationsTest, RaisingStoresParentsAndClearingTheLastChildClearsThem) {
    Notifications& n = Make();
    struct Step {
        bool raise;
        NotificationPath path;
        std::vector<std::pair<const char*, int32_t>> stored;  // digits after "notif", and the value
    };
    const std::vector<Step> steps = {
        {true, {4, 1, 12}, {{"4", 1}, {"41", 1}, {"4112", 1}}},
        {true, {4, 1, 3}, {{"413", 1}}},
        // Another item under (4, 1) is still raised: only the item goes.
        {false, {4, 1, 12}, {{"4112", 0}, {"41", 1}, {"4", 1}}},
        // The last item: its tab and, with no other tab raised, its window go too.
        {false, {4, 1, 3}, {{"413", 0}, {"41", 0}, {"4", 0}}},
        // A window keeps its badge while another tab is raised.
        {true, {4, 1, 3}, {{"4", 1}, {"41", 1}}},
        {true, {4, 5, 0}, {{"45", 1}, {"450", 1}}},
        {false, {4, 1, 3}, {{"41", 0}, {"4", 1}}},
        {false, {4, 5, 0}, {{"45", 0}, {"4", 0}}},
        // A tab on its own.
        {true, {1, 0}, {{"1", 1}, {"10", 1}}},
        {false, {1, 0}, {{"10", 0}, {"1", 0}}},
        // Clearing what is not raised does nothing, not even to its parents.
        {true, {3, 1, 0}, {{"3", 1}, {"31", 1}}},
        {false, {3, 0, 0}, {{"3", 1}, {"31", 1}, {"310", 1}}},
        {false, {3, 2}, {{"3", 1}}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const NotificationPath& p = step.path;
        const int32_t sub = p.size() > 1 ? p[1] : -1, item = p.size() > 2 ? p[2] : -1;
        if (step.raise)
            n.AddNotification(p[0], sub, item);
        else
            n.RemoveNotification(p[0], sub, item);
        for (const auto& [digits, value] : step.stored)
            EXPECT_EQ(Stored(digits), value) << "step " << i << " " << digits;
        // What is in memory is what is stored.
        for (const auto& [digits, value] : step.stored) {
            NotificationPath path;
            for (const char* c = digits; *c; ++c) path.push_back(*c - '0');
            if (path.size() == 4) path = {path[0], path[1], path[2] * 10 + path[3]};
            const bool held = std::find(n.activeNotifications.begin(), n.activeNotifications.end(), path) !=
                              n.activeNotifications.end();
            EXPECT_EQ(held, value == 1) << "step " << i << " " << digits;
        }
    }
}

TEST_F(NotificationsTest, ABadgeShowsOneStepBelowTheViewOrSidewaysToAnotherWindowOrTab) {
    struct Case {
        NotificationPath view;
        NotificationPath badge;
        NotificationPath raised;  // raised with its parents
        bool shown;
    };
    const std::vector<Case> cases = {
        {{4, 1}, {4, 1, 7}, {4, 1, 7}, true},  // an item of the tab shown
        {{4, 1}, {4, 5}, {4, 5, 0}, true},     // another tab of the window
        {{4, 1}, {4, 1}, {4, 1, 7}, false},    // the tab shown itself
        {{4, 1}, {4}, {4, 1, 7}, false},       // the window shown itself
        {{2}, {4}, {4, 1, 7}, true},           // another window
        {{2}, {4, 1, 7}, {4, 1, 7}, false},    // three steps below
        {{4, 2}, {4, 3}, {4, 1, 3}, true},     // the wear tabs show together
        {{4, 2}, {4, 5}, {4, 1, 3}, false},    // ... the emote tab is not one of them
        {{4, 5}, {4, 0}, {4, 1, 3}, false},    // ... nor the character tab
        {{3, 0}, {3, 2}, {3, 1, 0}, false},    // the widening is the customizer's alone
        {{3}, {3, 0}, {3, 0, 0}, true},        // a level's badge on the map
        {{3}, {3, 0, 0}, {3, 0, 0}, false},    // the pop-up's badge, two steps below the map
        {{3, 0}, {3, 0, 0}, {3, 0, 0}, true},  // ... shown in the level's pop-up
        {{3, 1}, {3, 0}, {3, 0, 0}, true},     // another level's badge beside the pop-up
        {{3}, {3, 0}, {3, 1, 0}, false},       // a badge not raised never shows
        {{}, {1}, {1, 0}, true},               // no window shown yet: every window is another
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        Notifications& n = Make();
        Raise({c.raised});
        View(c.view);
        FakeBadge badge(c.badge);
        n.Keep(badge);
        EXPECT_EQ(badge.on, c.shown) << "badge " << ::testing::PrintToString(c.badge) << " in view "
                                     << ::testing::PrintToString(c.view);
        EXPECT_EQ(n.CheckIfUnderCurrent(badge) && n.CheckIfActive(badge), c.shown);
    }
}

TEST_F(NotificationsTest, BadgesFollowTheViewAndTheRaisingAndSpawnOnlyWhenTheyComeOn) {
    Notifications& n = Make();
    EXPECT_EQ(n.CurrentWindow(), -1);
    FakeBadge window({4}), tab({4, 1}), item({4, 1, 2});
    for (FakeBadge* b : {&window, &tab, &item}) n.Keep(*b);
    View({2});
    EXPECT_EQ(n.CurrentWindow(), 2);
    Raise({{4, 1, 2}});
    EXPECT_TRUE(window.on);
    EXPECT_FALSE(tab.on);
    View({4});
    EXPECT_FALSE(window.on);
    EXPECT_TRUE(tab.on);
    View({4, 1});
    EXPECT_TRUE(item.on);
    View({4, 1});
    EXPECT_EQ(item.spawns, 1) << "switched on again while on: no second spawn";
    n.RemoveNotification(4, 1, 2);
    EXPECT_FALSE(item.on);
    View({2});
    EXPECT_FALSE(window.on) << "its window cleared with its last item";
}

TEST_F(NotificationsTest, ABadgeMadeForTheMomentIsMadeOnceAndGoesWhenNotShown) {
    Notifications& n = Make();
    View({3});
    EXPECT_EQ(n.AddDynamicNoti(parent, 3, 0, 0), nullptr) << "not raised: nothing made";
    EXPECT_TRUE(screen.made.empty());
    Raise({{3, 0, 0}});
    SceneObject* made = n.AddDynamicNoti(parent, 3, 0, 0);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(screen.made.size(), 1u);
    FakeBadge& badge = *screen.made[0];
    EXPECT_FALSE(badge.on) << "two steps below the map: made off";
    EXPECT_FALSE(badge.isStatic);
    View({3, 0});
    EXPECT_TRUE(badge.on);
    EXPECT_EQ(n.AddDynamicNoti(parent, 3, 0, 0), nullptr) << "asked again: not made twice";
    EXPECT_EQ(screen.made.size(), 1u);
    View({3});
    EXPECT_TRUE(badge.gone) << "no longer shown: destroyed";
    EXPECT_TRUE(n.notifications().empty());
    View({3, 0});
    ASSERT_NE(n.AddDynamicNoti(parent, 3, 0, 0), nullptr) << "made anew once the first one went";
    EXPECT_TRUE(screen.made.back()->on) << "under the view it is made on";
}

TEST_F(NotificationsTest, PathsOutsideTheBoundsAreNeitherStoredNorReadBack) {
    Notifications& n = Make();
    // (4, 11, 2) would write the key of (4, 1, 12); (3, -1, 4) has an item but no sub-sector.
    for (const NotificationPath& p : std::vector<NotificationPath>{
             {5, -1, -1}, {4, 7, -1}, {4, 11, 2}, {4, 1, 20}, {3, -1, 4}, {-2, 0, 0}}) {
        n.AddNotification(p[0], p[1], p[2]);
        n.RemoveNotification(p[0], p[1], p[2]);
    }
    EXPECT_TRUE(store.ints.empty());
    EXPECT_TRUE(n.activeNotifications.empty());
    EXPECT_EQ(log.errors.size(), 12u);
    EXPECT_TRUE(log.HasError("(4, 11, 2) lies outside the bounds"));
    // A level past the guided ones asks for its pop-up badge: nothing, and nothing to say.
    store.SetInt("notif3110", 1);
    EXPECT_EQ(n.AddDynamicNoti(parent, 3, 11, 0), nullptr);
    EXPECT_EQ(log.errors.size(), 12u);
    // Stored out of the bounds (a window 5, a tab 7, an item 20): never read back.
    store.DeleteAll();
    for (const char* key : {"notif5", "notif47", "notif4120", "notif51"}) store.SetInt(key, 1);
    EXPECT_TRUE(Make().activeNotifications.empty());
}

TEST_F(NotificationsTest, DamagedStoredValuesAreNotRaisedAndLoggedOnce) {
    store.SetInt("notif4", 7);
    store.SetInt("notif41", -1);
    store.SetString("notif413", "1");
    store.SetInt("notif10", 1);
    Notifications& n = Make();
    EXPECT_EQ(n.activeNotifications, (std::vector<NotificationPath>{{1, 0}}));
    EXPECT_EQ(log.errors.size(), 3u);
    EXPECT_TRUE(log.HasError("\"notif4\" reads 7"));
    EXPECT_TRUE(log.HasError("\"notif413\" holds a text"));
    n.RemoveNotification(4, 1, 3);  // not raised: nothing happens
    n.LoadFromPrefs();
    EXPECT_EQ(log.errors.size(), 3u) << "each damaged key once";
    EXPECT_EQ(store.GetString("notif413"), "1") << "left as it was";
    EXPECT_EQ(n.AddDynamicNoti(parent, 4, 1, 3), nullptr);
    Raise({{4, 1, 3}});
    EXPECT_EQ(Stored("4"), 1);
    EXPECT_EQ(Stored("41"), 1);
}

TEST_F(NotificationsTest, TheStoredBadgesReadBackInANewController) {
    Make();
    Raise({{4, 1, 12}, {1, 0}, {3, 2, 0}});
    notes->RemoveNotification(3, 2, 0);
    const std::vector<NotificationPath> expected = {{1}, {1, 0}, {4}, {4, 1}, {4, 1, 12}};
    notes.reset();
    // Window by window, each parent before its children.
    EXPECT_EQ(Make().activeNotifications, expected);

    // As the campaign's earlier default stored them: the path itself, without its parents.
    store.DeleteAll();
    store.SetInt("notif320", 1);
    store.SetInt("notif300", 0);
    store.SetInt("notif10", 1);
    Notifications& n = Make();
    EXPECT_EQ(n.activeNotifications, (std::vector<NotificationPath>{{1, 0}, {3, 2, 0}}));
    View({3, 2});
    ASSERT_NE(n.AddDynamicNoti(parent, 3, 2, 0), nullptr);
    EXPECT_TRUE(screen.made.back()->on);
    n.RemoveNotification(3, 2, 0);
    EXPECT_EQ(Stored("320"), 0);
    EXPECT_EQ(n.activeNotifications, (std::vector<NotificationPath>{{1, 0}}));
}

TEST_F(NotificationsTest, AHiddenBadgeComesBackAtTheNextShowingUpdateOnlyWhereItBelongs) {
    Notifications& n = Make();
    FakeBadge first({4, 1, 2}), second({4, 1, 2});
    n.Keep(first);
    n.Keep(second);
    Raise({{4, 1, 2}});
    View({4, 1});
    n.HideNotiTemporarily(4, 1, 2);
    EXPECT_FALSE(first.on);
    EXPECT_TRUE(first.temporaryHidden);
    EXPECT_TRUE(second.on) << "only the first one shown";
    n.RemoveNotification(4, 1, 9);  // an update that shows no hidden badge
    EXPECT_FALSE(first.on);
    View({4, 1});
    EXPECT_TRUE(first.on);
    EXPECT_FALSE(first.temporaryHidden);
    EXPECT_TRUE(log.Has("showing hidden"));

    // Hidden, then cleared: it stays off at the next view.
    log.lines.clear();
    n.HideNotiTemporarily(4, 1, 2);
    n.RemoveNotification(4, 1, 2);
    View({4, 1});
    EXPECT_FALSE(first.on);
    EXPECT_FALSE(first.temporaryHidden);
    EXPECT_FALSE(log.Has("showing hidden"));
}

TEST_F(NotificationsTest, BadgesThatGoAreDroppedAndTheRaisedPathsListed) {
    Notifications& n = Make();
    FakeBadge kept({1});
    auto gone = std::make_unique<FakeBadge>(NotificationPath{1});
    auto destroyed = std::make_unique<FakeBadge>(NotificationPath{2});
    n.Keep(kept);
    n.Keep(*gone);
    n.Keep(*destroyed);
    gone.reset();  // its object freed: the controller is told
    EXPECT_EQ(n.notifications().size(), 2u);
    destroyed->gone = true;  // destroyed, not yet freed: dropped at the next update
    Raise({{1, 0}});
    EXPECT_EQ(n.notifications(), (std::vector<Badge*>{&kept}));
    EXPECT_TRUE(kept.on);
    log.lines.clear();
    n.PrintActives();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1\n10\n"}));
    // Raised twice, the window is held twice; taking one out of memory leaves the other and the store.
    Raise({{1, 0}});
    n.RemoveFromActives({1});
    EXPECT_EQ(n.activeNotifications, (std::vector<NotificationPath>{{1, 0}, {1}, {1, 0}}));
    EXPECT_EQ(Stored("1"), 1);
    // The controller goes first: the badge it kept outlives it safely.
    notes.reset();
}

}  // namespace
}  // namespace turfswap::test
