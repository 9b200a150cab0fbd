// The menus' navigation bar on the menus' screen, headless on the simulated
// clock: a fresh store leaves only the campaign usable; a window change moves
// the bar and the badges' view even to a locked window; the chosen slot takes
// two sixths of the bar whatever the window; presses open open windows only,
// not while the bar is held; a damaged stored lock; the whole bar hidden; and
// a picture of the bar with some slots locked and one chosen, written to
// navigation.png beside the test.
#include "meta/Navigation.h"
#include "meta/Notifications.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "profile/Prefs.h"
#include "tests/meta/StartFixture.h"

#include <cmath>

namespace turfswap::test {
namespace {

// Each test drives a real Navigation bar on the fixture's engine, fed by the fixture's store, a
// badge controller on the same store, and a fake of the menus that only records which windows it
// is asked to open. Tests call the bar directly for window changes, holds and refreshes, but press
// slots through the scene by path. Step then runs the frames in which the bar eases to its new
// shape. The bar is built on its first use, so a lock written before that is seen at once, while a
// later one needs RefreshLocks.
struct RecordingWindows : MenuWindows {
    std::vector<int32_t> opened;
    bool loading = false;
    void ActivateWindowByIndex(int32_t index) override { opened.push_back(index); }
    bool IsLoading() const override { return loading; }
};

class NavigationTest : public StartFixture {
protected:
    // The screen size is set before the base set-up runs, so that the set-up finds it. The
    // first-time locks go into the store before any test builds the bar.
    void SetUp() override {
        width = 270;
        height = 480;
        StartFixture::SetUp();
        Prefs::FirstTimeSetup(store);
    }
    void TearDown() override {
        // The bar holds references to the engine and the store, so it goes before the base takes
        // its fixture down.
        nav.reset();
        StartFixture::TearDown();
    }
    Navigation& Bar() {
        if (!nav)
            nav = std::make_unique<Navigation>(*engine, NavigationServices{store, log, badges, windows});
        return *nav;
    }
    // Zero means open. This changes the store only, so a bar already built keeps its old reading.
    void Open(int32_t window) { store.SetInt(Prefs::Key(Prefs::UiAreasLocked, window), 0); }
    // Presses a slot as the player would.
    void Press(int32_t slot) { Click("Navigation/Bar/Slot" + std::to_string(slot)); }
    // The padlock is the icon's first child, so a locked slot hides its icon by alpha; switching
    // the icon object off would hide the padlock too.
    bool LockShown(int32_t slot) { return Bar().icons[slot]->Children().front()->activeSelf; }
    float IconAlpha(int32_t slot) { return Bar().icons[slot]->Get<SpriteRenderer>()->color.a; }
    // The width is a share of the parent, from 0 to 1, whatever the screen's size in pixels.
    float Width(int32_t slot) {
        const RectLayout& r = *Bar().items[slot]->rect;
        return r.anchorMax.x - r.anchorMin.x;
    }

    Notifications badges{NotificationsServices{store, log}};
    RecordingWindows windows;
    // Declared after the badges and windows it refers to, so it is also destroyed before them.
    std::unique_ptr<Navigation> nav;
};

TEST_F(NavigationTest, AFreshStoreShowsOnlyTheCampaignUsable) {
    for (int32_t slot = 0; slot < Navigation::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        const bool campaign = slot == 3;
        EXPECT_EQ(Bar().Usable(slot), campaign);
        EXPECT_EQ(Bar().buttons[slot]->interactable, campaign);
        EXPECT_EQ(LockShown(slot), !campaign);
        EXPECT_EQ(IconAlpha(slot), campaign ? 1.0f : 0.0f) << "the icon gives way to the padlock";
    }
}

TEST_F(NavigationTest, AWindowChangeToALockedWindowMovesTheBarAndTheBadgesButNotTheButton) {
    Bar().ChangeView(1);
    EXPECT_EQ(Bar().chosenItem, 1);
    EXPECT_EQ(Bar().ChosenWindow(), 1);
    EXPECT_EQ(badges.activeView, (NotificationPath{1}));
    // Ninety frames are a second and a half, enough for the easing to settle within the tolerances
    // below.
    Step(90);
    EXPECT_NEAR(Width(1), 2 * Navigation::kNarrow, 1e-3);
    EXPECT_EQ(Bar().bgs[1]->image, Bar().look.chosenBgSprite);
    EXPECT_FALSE(Bar().Usable(1));
    EXPECT_TRUE(LockShown(1));
    Press(1);
    EXPECT_TRUE(windows.opened.empty());
}

TEST_F(NavigationTest, TheChosenSlotTakesTwoSixthsWhateverTheWindow) {
    Bar();
    Step(2);
    // Counted after the bar is built and has run two frames, so the lookups of its construction
    // stay out of the comparison.
    const uint64_t lookups = SceneObject::PathLookups();
    for (int32_t window = 0; window < Navigation::kSlots; ++window) {
        SCOPED_TRACE(window);
        Bar().ChangeView(window);
        Step(90);
        // The right edge of the slot before. With window 2 chosen the edges run 0, 1/6, 2/6, 4/6,
        // 5/6, 1.
        float a = 0;
        for (int32_t slot = 0; slot < Navigation::kSlots; ++slot) {
            const bool chosen = slot == window;
            const RectLayout& r = *Bar().items[slot]->rect;
            EXPECT_NEAR(r.anchorMin.x, a, 1e-3) << slot << ": the slots follow each other";
            EXPECT_NEAR(Width(slot), chosen ? 2 * Navigation::kNarrow : Navigation::kNarrow, 1e-3) << slot;
            a = r.anchorMax.x;
            EXPECT_NEAR(Bar().icons[slot]->scale.x, chosen ? Navigation::kChosenIconScale : 1.0f, 1e-3)
                << slot;
            EXPECT_NEAR(Bar().icons[slot]->rect->position.y,
                        chosen ? Navigation::kChosenIconHeight : Bar().look.iconDefHeight, 1e-2)
                << slot;
            EXPECT_NEAR(Bar().texts[slot]->scale.x, chosen ? 1.0f : 0.0f, 1e-3) << slot;
            EXPECT_EQ(Bar().bgs[slot]->image,
                      chosen ? Bar().look.chosenBgSprite : Bar().look.defaultBgSprite);
        }
        EXPECT_NEAR(a, 1.0f, 1e-3) << "four narrow slots and one double fill the bar";
    }
    EXPECT_EQ(SceneObject::PathLookups(), lookups) << "the bar moves on the pointers it found once";
}

TEST_F(NavigationTest, TheBarEasesAtItsSpeedOnUnscaledTime) {
    Bar().ChangeView(3);
    engine->Clock().timeScale = 0;  // a paused game still moves the menus
    const float before = Width(3);
    Step(1);
    // One frame covers this fraction of the distance left. From 1/6 towards 2/6, a fraction of
    // 0.25 would give about 0.208.
    const float t = Bar().look.slotLerpSpeed / 60;
    EXPECT_NEAR(Width(3), before + (2 * Navigation::kNarrow - before) * t, 1e-4);
}

TEST_F(NavigationTest, APressOpensAnOpenWindowAndALockedOrHeldSlotTakesNone) {
    Open(1);
    Bar().ChangeView(3);
    Step(60);
    Press(1);
    Press(0);  // locked
    EXPECT_EQ(windows.opened, (std::vector<int32_t>{1}));

    // Held: no press for a second, however the locks are read meanwhile.
    windows.opened.clear();
    Bar().LockFor(1.0f);
    Bar().LockFor(0.2f);  // a shorter hold does not cut the longer one
    // A refresh sets the buttons from the locks again, and must not hand back slot 3 while the
    // hold lasts.
    Bar().RefreshLocks();
    Press(1);
    Press(3);
    EXPECT_TRUE(windows.opened.empty());
    EXPECT_FALSE(Bar().buttons[3]->interactable);
    // Sixty frames make the one second of the longer hold.
    Step(60);
    Press(3);
    EXPECT_EQ(windows.opened, (std::vector<int32_t>{3}));
    EXPECT_FALSE(Bar().Usable(0)) << "the hold's end leaves a locked slot locked";
}

TEST_F(NavigationTest, ALockOpenedInTheStoreShowsAtTheNextRefresh) {
    Bar();
    Open(4);
    EXPECT_FALSE(Bar().Usable(4)) << "the bar reads the store when told to";
    Bar().RefreshLocks();
    EXPECT_TRUE(Bar().Usable(4));
    EXPECT_FALSE(LockShown(4));
    EXPECT_EQ(IconAlpha(4), 1.0f);
}

TEST_F(NavigationTest, ADamagedStoredLockReadsOpenAndIsLoggedOnce) {
    store.SetInt(Prefs::Key(Prefs::UiAreasLocked, 2), 7);
    // The store is read when the bar is built and again here, so the single log line counted below
    // shows that a repeated reading adds none.
    Bar().RefreshLocks();
    EXPECT_TRUE(Bar().Usable(2)) << "an opened window never locks again, so progress is kept";
    const auto logged = [&] {
        return std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
            return line.find("uiareasopene2 reads 7") != std::string::npos;
        });
    };
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::UiAreasLocked, 2)), 7) << "the stored value is left for a look";
}

TEST_F(NavigationTest, NoWindowChangesNothingAndTheBarHidesWhole) {
    Bar().ChangeView(2);
    // The windows run from 0 to 4, so 5 and -1 are the nearest values outside on either side.
    Bar().ChangeView(5);
    Bar().ChangeView(-1);
    EXPECT_EQ(Bar().chosenItem, 2);
    EXPECT_EQ(badges.activeView, (NotificationPath{2}));
    Bar().Show(false);
    EXPECT_FALSE(Bar().bg->activeSelf);
    // ActiveInHierarchy also takes the parents into account, so a slot under a hidden bar counts
    // as hidden.
    for (SceneObject* slot : Bar().items) EXPECT_FALSE(slot->ActiveInHierarchy());
    Bar().Show(true);
    for (SceneObject* slot : Bar().items) EXPECT_TRUE(slot->ActiveInHierarchy());
}

TEST_F(NavigationTest, LoadingIsTheMenusOwnAnswer) {
    EXPECT_FALSE(Bar().IsLoading());
    // Set after the bar has already answered once, so an answer kept from the first call would
    // fail here.
    windows.loading = true;
    EXPECT_TRUE(Bar().IsLoading());
}

TEST_F(NavigationTest, APictureOfTheBarWithTheWheelOpenAndTheCampaignChosen) {
    // The bar over the home window's backdrop alone.
    for (const auto& window : engine->SceneOf(*Bar().canvas)->Root().Children())
        window->activeSelf = window->name == "Navigation" || window->name == "Home";
    Open(1);
    Bar().ChangeView(3);
    // Lets the chosen slot reach its full width before the picture is taken.
    Step(90);
    // Only the writing of the picture is checked; its content is left to the eye.
    ASSERT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/navigation.png"));
}

}  // namespace
}  // namespace turfswap::test
