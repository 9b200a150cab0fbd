// The reward wheel on its screen, headless on the simulated clock, with a
// scripted random source and day clock: the day's wheel kept and redrawn, a
// spin for a ticket onto the doubler, doublings, a lost stake, the claim into
// the wallet, the rebuild, the first spin's scripted steps, a damaged stored
// wheel, the countdown, the advert button and the tick under the pointer.
#include "meta/MetaOutlets.h"
#include "meta/Notifications.h"
#include "meta/WheelManager.h"
#include "meta/WheelOutlets.h"
#include "platform/engine/Button.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "tests/meta/StartFixture.h"
#include "tests/support/FakeRandom.h"
#include "view/SoundControl.h"

namespace turfswap::test {
namespace {

// Both values are plain fields read at each call, so a test moves to the next day by setting `day`
// between `Close` and `Open`.
struct ScriptedDay : DayClock {
    int32_t day = 100;
    int32_t secondsLeft = 7200;
    int32_t GetCurrentDay() override { return day; }
    int32_t GetSecondsLeftInDay() override { return secondsLeft; }
};

// The test sets `ready` and `showing` itself. `ShowRewarded` just counts and does not turn
// `showing` on, so a test that needs an advert on the screen has to say so.
struct ScriptedAdverts : RewardedAdverts {
    bool ready = false, showing = false;
    int shown = 0;
    bool Ready() const override { return ready; }
    bool Showing() const override { return showing; }
    void ShowRewarded() override { ++shown; }
};

// Only the refreshes are counted. The other calls are inert: a lock is ignored, nothing is
// reported as loading and the chosen window stays 1.
struct CountingNavigation : MenuNavigation {
    int refreshes = 0;
    void RefreshLocks() override { ++refreshes; }
    void LockFor(float) override {}
    bool IsLoading() const override { return false; }
    int32_t ChosenWindow() const override { return 1; }
};

// `paid` sums the coins the flyers would bring with them. It has to stay 0 where the wallet was
// paid beforehand, or the same coins would count twice.
struct CountingFlyers : CoinFlyers {
    int32_t flyers = 0, paid = 0;
    void Spawn(int32_t count, int32_t coinsEach, Vec2) override {
        flyers += count;
        paid += count * coinsEach;
    }
};

// The centre of the pointer's range for each segment: the wheel's angle at which it stops there.
float AngleOf(int32_t segment) {
    // Segments are 45 degrees wide and run against the angle. The modulo turns segment 0 into 0
    // instead of a whole turn, and the added 360 keeps the result positive. Segment 0 gives -22.5
    // + 360 = 337.5, and segment 3 gives 5 * 45 - 22.5 + 360 = 562.5, which is 202.5 on the wheel.
    // Aiming at the centre leaves 22.5 degrees to either side.
    return static_cast<float>((WheelRules::kSegments - segment) % WheelRules::kSegments) * 45.0f - 22.5f +
           360.0f;
}

// The tests call the wheel directly and read its fields. Chance, the date, adverts, navigation and
// flyers come from the scripted objects, which are declared before `wheel` because it is built
// from them.
class WheelManagerTest : public StartFixture {
protected:
    void SetUp() override {
        // The size has to be set before the base set-up runs, so that it can take effect there.
        width = 180;  // a small picture: spins take hundreds of frames
        height = 320;
        StartFixture::SetUp();
        wheel = std::make_unique<WheelManager>(
            *engine,
            WheelServices{store, wallet, random, clock, adverts, badges, navigation, flyers, WheelData{}});
    }
    void TearDown() override {
        // The wheel was built on the engine, so it goes before the base takes the rest down.
        wheel.reset();
        StartFixture::TearDown();
    }
    // Frames until the wheel stops (at most a minute).
    void SpinOut() {
        for (int frame = 0; frame < 3600 && wheel->spinning; ++frame) Step();
        // An ASSERT inside a helper leaves only the helper, so after this failure the calling test
        // still runs on.
        ASSERT_FALSE(wheel->spinning);
    }
    std::string Stored() { return store.GetString(Prefs::PreviousWheel); }
    // How far a doubler spin turns: one spin from 0 whose stop is then put aside.
    float DoublerTurn() {
        // The wheel must already be open, since the stake comes from its segments. This spin may
        // win or lose, so callers activate the doubler again before they rely on a stake.
        wheel->ActivateDoubler(0);
        random.floats = {0};
        wheel->DoubleSpin();
        SpinOut();
        // The wheel turns towards negative angles, and with a draw of 0 it stops at minus the
        // turn; the sign is flipped to hand back a positive number.
        return -wheel->doublerWheel->rotation;
    }
    // A doubler spin that stops on a segment.
    void DoubleOnto(int32_t segment, float turn) {
        // The wheel stops at the draw less the turn, so adding `turn` to the wanted angle cancels
        // it. This relies on the turn being the same for each doubler spin.
        random.floats = {AngleOf(segment) + turn};
        wheel->DoubleSpin();
        SpinOut();
    }

    ScriptedRandom random;
    ScriptedDay clock;
    ScriptedAdverts adverts;
    Notifications badges{NotificationsServices{store, log}};
    CountingNavigation navigation;
    CountingFlyers flyers;
    Wallet wallet{store};
    std::unique_ptr<WheelManager> wheel;
};

// New numbers are laid out before the second opening too. Had the wheel been drawn again, segment
// 0 would hold 60 * 2 = 120, so finding the old 60 there shows that it came from the store. On day
// 101 the same numbers are used and the 120 appears.
TEST_F(WheelManagerTest, TheWheelStaysTheSameAllDayAndANewDayRedrawsIt) {
    random.ints = {30, 31, 32, 33, 34, 35, 36, 37};
    wheel->Open();
    const std::vector<int32_t> today = wheel->rewardAmounts;
    ASSERT_EQ(today.size(), 8u);
    EXPECT_EQ(today[0], 30 * 2) << "segment 0 is of category 1, which doubles the base";
    EXPECT_EQ(store.GetInt(Prefs::PreviousWheelDay), 100);
    const std::string stored = Stored();

    wheel->Close();
    random.ints = {60, 61, 62, 63, 64, 60, 61, 62};
    wheel->Open();
    EXPECT_EQ(wheel->rewardAmounts, today) << "the same day restores the same amounts";
    EXPECT_EQ(Stored(), stored);

    wheel->Close();
    clock.day = 101;
    random.ints = {60, 61, 62, 63, 64, 60, 61, 62};
    wheel->Open();
    EXPECT_NE(wheel->rewardAmounts, today);
    EXPECT_EQ(wheel->rewardAmounts[0], 120);
    EXPECT_EQ(store.GetInt(Prefs::PreviousWheelDay), 101);
    EXPECT_NE(Stored(), stored);
}

// Category 1 multiplies the base by 2 and category 3 by 8. The draw of 100 puts segments 1 to 7
// into category 3, while segment 0 stays in category 1. No whole numbers are scripted here, and
// the base comes out at its minimum.
TEST_F(WheelManagerTest, SegmentZeroOfANewWheelIsOfCategoryOneWhateverTheDrawSays) {
    random.floats = {100};  // the top of the weights: the last category, every draw
    wheel->Open();
    ASSERT_EQ(wheel->rewardCategories.size(), 8u);
    EXPECT_EQ(wheel->rewardCategories[0], 1);
    for (size_t i = 1; i < 8; ++i) EXPECT_EQ(wheel->rewardCategories[i], 3) << i;
    EXPECT_EQ(wheel->rewardAmounts[1], WheelRules::kBaseMin * 8);
    // The segments on screen: the category's background and amount, "Middle" drawn last.
    const auto& pieces = wheel->wheel->Children();
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces.back().get(), wheel->middle);
    EXPECT_EQ(pieces[0]->Get<SpriteRenderer>()->image, WheelData{}.pieceBGs[1]);
    EXPECT_EQ(pieces[1]->Children()[0]->Get<TextLabel>()->text, std::to_string(WheelRules::kBaseMin * 8));
    EXPECT_FLOAT_EQ(pieces[1]->rotation, 45);
}

// The ticket is taken when the spin starts, not when it stops. The turn of this wheel is not
// measured as the doubler's is, so the test does not count on a certain segment and compares with
// whatever `wonner` says.
TEST_F(WheelManagerTest, ASpinWithTheLastTicketPutsTheSegmentAtStakeOnTheDoubler) {
    store.SetInt(Prefs::tickets, 1);
    wheel->Open();
    random.floats = {AngleOf(0) + 1000};
    wheel->Spin();
    EXPECT_TRUE(wheel->spinning);
    EXPECT_EQ(store.GetInt(Prefs::tickets), 0);
    SpinOut();
    EXPECT_TRUE(wheel->IsDoubling());
    EXPECT_FALSE(wheel->normalWheelItems->activeSelf);
    EXPECT_EQ(wheel->Amount(), wheel->rewardAmounts[wheel->wonner]);
    EXPECT_EQ(wheel->GetResult(), 0) << "the doubler wheel answers now, still at rest";

    const int32_t coins = store.GetInt(Prefs::coins);
    // Back on the ticket wheel, both ways of spending a ticket are tried with none left. Neither
    // may happen, and neither may take coins instead.
    wheel->ActivateNormal();
    wheel->Spin();
    EXPECT_FALSE(wheel->spinning) << "no ticket left";
    wheel->RebuildWheel();
    EXPECT_EQ(store.GetInt(Prefs::tickets), 0);
    EXPECT_EQ(store.GetInt(Prefs::coins), coins);
}

// The stake is checked after each stop, so six odd stops in a row end at 64 times the amount of
// segment 0. One even stop then clears it and leaves the doubler. The wallet stays as it was
// throughout, because a stake is not paid in until it is claimed.
TEST_F(WheelManagerTest, TheDoublerDoublesOnEveryOddStopAndOneEvenStopLosesItAll) {
    wheel->Open();
    const float turn = DoublerTurn();
    const int32_t coins = store.GetInt(Prefs::coins);
    // Puts up a fresh stake, as the measuring spin may have changed or lost the one before.
    wheel->ActivateDoubler(0);
    int32_t stake = wheel->rewardAmounts[0];
    for (int32_t segment : {1, 3, 5, 7, 1, 3}) {
        DoubleOnto(segment, turn);
        stake *= 2;
        EXPECT_EQ(wheel->wonner, segment);
        EXPECT_EQ(wheel->Amount(), stake);
        EXPECT_TRUE(wheel->IsDoubling());
    }
    DoubleOnto(4, turn);
    EXPECT_EQ(wheel->Amount(), 0);
    EXPECT_FALSE(wheel->IsDoubling());
    EXPECT_GT(wheel->buildEffect->color.r, wheel->buildEffect->color.g) << "the flash turns red";
    EXPECT_EQ(store.GetInt(Prefs::coins), coins);
    wheel->ClaimWins();
    EXPECT_EQ(store.GetInt(Prefs::coins), coins) << "nothing is left to claim";
}

// Segments 7 and 5 are both odd, so two stops make four times the stake. The claim is tried once
// during a spin, where it must do nothing, and once at rest, where it pays.
TEST_F(WheelManagerTest, AClaimPaysTheStakeIntoTheWalletBeforeItsCoinsFly) {
    wheel->Open();
    const float turn = DoublerTurn();
    const int32_t coins = store.GetInt(Prefs::coins);
    wheel->ActivateDoubler(2);
    const int32_t stake = wheel->rewardAmounts[2];
    DoubleOnto(7, turn);
    DoubleOnto(5, turn);
    ASSERT_EQ(wheel->Amount(), stake * 4);
    random.floats = {0};
    // The spin is started but not run out, so the claim falls in the middle of it. Where it stops
    // is not checked, which is why the stake is put up anew and doubled twice again afterwards.
    wheel->DoubleSpin();
    wheel->ClaimWins();
    EXPECT_EQ(store.GetInt(Prefs::coins), coins) << "no claim while the doubler turns";
    SpinOut();
    wheel->ActivateDoubler(2);
    DoubleOnto(7, turn);
    DoubleOnto(5, turn);
    wheel->ClaimWins();
    EXPECT_EQ(store.GetInt(Prefs::coins), coins + stake * 4);
    // Adding one less than a flyer's worth before the division rounds up, so a remainder still
    // gets a flyer of its own.
    EXPECT_EQ(flyers.flyers, (stake * 4 + Prefs::coinsInFlyer - 1) / Prefs::coinsInFlyer);
    EXPECT_EQ(flyers.paid, 0) << "the coins are paid once, before they fly";
    EXPECT_FALSE(wheel->IsDoubling());
    EXPECT_EQ(wheel->amountText->text, "0");
}

TEST_F(WheelManagerTest, AStakeLongDoubledStopsAtTheLargestBalance) {
    wheel->Open();
    const float turn = DoublerTurn();
    wheel->ActivateDoubler(0);
    // The label holds the stake itself: changing its text is enough to change what the next
    // doubling starts from. Twice 2000000000 is 4000000000, past the 32-bit maximum of 2147483647,
    // so the result must stop there instead of wrapping round to a negative number.
    wheel->amountText->text = "2000000000";
    DoubleOnto(1, turn);
    EXPECT_EQ(wheel->Amount(), std::numeric_limits<int32_t>::max());
}

// Closing neither pays the stake out nor drops it. It is the opening on a later day that clears
// it, and the coins are compared to show that nothing was paid on the way.
TEST_F(WheelManagerTest, LeavingOnTheDoublerKeepsTheStakeThatDayAndForfeitsItOnTheNext) {
    wheel->Open();
    wheel->ActivateDoubler(3);
    const int32_t stake = wheel->Amount();
    const int32_t coins = store.GetInt(Prefs::coins);
    wheel->Close();
    wheel->Open();
    EXPECT_TRUE(wheel->IsDoubling());
    EXPECT_EQ(wheel->Amount(), stake);

    wheel->Close();
    clock.day = 101;
    wheel->Open();
    EXPECT_FALSE(wheel->IsDoubling());
    EXPECT_EQ(wheel->Amount(), 0);
    EXPECT_EQ(store.GetInt(Prefs::coins), coins);
}

// These steps belong to the start of the spin: they are checked before the wheel has stopped. Two
// tickets are needed because a second spin has to show that the refresh is not repeated.
TEST_F(WheelManagerTest, TheFirstSpinClearsTheWheelBadgeAndOpensTheHomeWindow) {
    store.SetInt(Prefs::tickets, 2);
    store.SetInt(Prefs::Key(Prefs::Notification, 1, 0), 1);
    store.SetInt(Prefs::Key(Prefs::UiAreasLocked, 2), 1);
    wheel->Open();
    wheel->Spin();
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Notification, 1, 0)), 0);
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::Notification, 2, 6)), 1);
    EXPECT_EQ(store.GetInt(Prefs::ScriptedNotisWheel), 1);
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::UiAreasLocked, 2)), 0);
    EXPECT_EQ(navigation.refreshes, 1);
    SpinOut();
    // The first stop left the screen on the doubler, so the ticket wheel has to be brought back
    // before it can spin again.
    wheel->ActivateNormal();
    wheel->Spin();
    EXPECT_EQ(navigation.refreshes, 1) << "only the first spin";
}

// The base goes from 30 to 50 in all eight segments, so the stored text must change and segment 0
// becomes 50 * 2 = 100. If the old segments stayed, there would be 17 children instead of 9.
TEST_F(WheelManagerTest, ARebuildCostsATicketAndDrawsAFreshWheel) {
    store.SetInt(Prefs::tickets, 1);
    random.ints = {30, 30, 30, 30, 30, 30, 30, 30};
    wheel->Open();
    const std::string before = Stored();
    random.ints = {50, 50, 50, 50, 50, 50, 50, 50};
    wheel->RebuildWheel();
    EXPECT_EQ(store.GetInt(Prefs::tickets), 0);
    EXPECT_NE(Stored(), before);
    EXPECT_EQ(wheel->rewardAmounts[0], 100);
    EXPECT_EQ(wheel->wheel->Children().size(), 9u) << "the old segments are gone";
}

struct Damaged {
    const char* text;
};

// `WithParamInterface` adds just the parameter. The GoogleTest base class already comes in through
// `WheelManagerTest`, and `TestWithParam` would bring it in a second time.
class DamagedWheel : public WheelManagerTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedWheel, IsLoggedAndReplacedWithoutTouchingTheWallet) {
    // The stored day equals the clock's day of 100, so opening tries to restore the text below
    // instead of drawing a wheel for a new day.
    store.SetInt(Prefs::PreviousWheelDay, 100);
    store.SetString(Prefs::PreviousWheel, GetParam().text);
    store.SetInt(Prefs::tickets, 3);
    const int32_t coins = store.GetInt(Prefs::coins);
    wheel->Open();
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("the stored wheel") != std::string::npos;
    })) << GetParam().text;
    EXPECT_EQ(wheel->rewardAmounts.size(), 8u);
    std::string why;
    // The replacement is read back with the wheel's own parser, since a text that failed again
    // would be of no use at the next opening.
    EXPECT_TRUE(WheelRules::Parse(Stored(), 4, why)) << "a sound wheel is stored in its place: " << Stored();
    // All three tickets are still there: replacing a damaged wheel is not charged like a rebuild.
    EXPECT_EQ(store.GetInt(Prefs::tickets), 3);
    EXPECT_EQ(store.GetInt(Prefs::coins), coins);
}

// The first text has two pieces instead of eight. The second has eight, but the last one carries a
// 9 in its middle place. The third has no numbers at all, and the fourth has a letter where the
// second piece should end in a number.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedWheel,
    ::testing::Values(Damaged{"0,1,90;0,0,50;"},
                      Damaged{"0,1,90;0,0,50;0,0,50;0,0,50;0,0,50;0,0,50;0,0,50;0,9,50;"}, Damaged{"garbage"},
                      Damaged{"0,1,90;0,0,x;0,0,50;0,0,50;0,0,50;0,0,50;0,0,50;0,0,50;"}));

// Minutes are left out when they are zero, but zero seconds are still shown: 3600 reads "1h 0s".
// 3725 is 3600 + 2 * 60 + 5 and shows all three parts.
TEST_F(WheelManagerTest, TheCountdownShowsTheTimeLeftInTheDay) {
    wheel->Open();
    clock.secondsLeft = 3600;
    Step();
    EXPECT_EQ(wheel->timeTillResetText->text, "Wheel resets in 1h 0s");
    clock.secondsLeft = 3725;
    Step();
    EXPECT_EQ(wheel->timeTillResetText->text, "Wheel resets in 1h 2m 5s");
}

TEST_F(WheelManagerTest, TheAdvertButtonIsGreyWithoutAnAdvertAndAnAdvertKeepsTheWheelOpen) {
    wheel->Open();
    wheel->TryToWatchRewarded();
    EXPECT_EQ(adverts.shown, 0);
    EXPECT_FALSE(wheel->advertButton->interactable);
    adverts.ready = true;
    Step();
    EXPECT_TRUE(wheel->advertButton->interactable);
    wheel->TryToWatchRewarded();
    EXPECT_EQ(adverts.shown, 1);
    adverts.showing = true;
    // With an advert on the screen, `Close` must leave the window open, so that the player comes
    // back to the wheel.
    wheel->Close();
    Step();
    EXPECT_TRUE(wheel->window->activeSelf);
    // The flash fades by 3.5 a second, so one frame of a sixtieth takes about 0.058 off full
    // strength and leaves about 0.942.
    EXPECT_FLOAT_EQ(wheel->buildEffect->color.a, 1.0f - 3.5f / 60) << "flashed white on coming back";
}

// The test looks at the segment once per frame and counts how often it differs from the frame
// before. Other sounds may play during the spin as well, so the number played is only required to
// reach that count, not to equal it.
TEST_F(WheelManagerTest, TheTickSoundsWhenTheSegmentUnderThePointerChanges) {
    engine->Audio().LoadFolder(TURFSWAP_TEST_SOUNDS_DIR);
    // The game's sounds live on the match screen, beside the menus.
    engine->LoadSceneAdditive("match");
    SoundControl sounds(*engine);
    // Constructing the object makes it the shared `instance`; the test stops here if that did not
    // happen.
    ASSERT_EQ(SoundControl::instance, &sounds);
    store.SetInt(Prefs::tickets, 1);
    wheel->Open();
    random.floats = {0};
    wheel->Spin();
    int changes = 0;
    int32_t under = wheel->GetResult();
    const long before = engine->Audio().Played();
    while (wheel->spinning) {
        Step();
        // The check on `spinning` leaves out the frame in which the wheel stops. From then on
        // `GetResult` answers for the doubler, and the switch would look like a change of segment
        // that made no tick.
        if (wheel->spinning && wheel->GetResult() != under) ++changes;
        under = wheel->GetResult();
    }
    EXPECT_GT(changes, 20) << "a spin passes the pointer many times";
    EXPECT_GE(engine->Audio().Played() - before, changes);
}

// The plugged function is asked again at each question. While it returns null the system's clock
// answers, and once it returns a clock that one takes over, without a second call to `Plug`.
TEST(PluggedDayClock, CountsTheSystemsDaysUntilTheOnlineClockIsThere) {
    PluggedDayClock clock;
    SystemDayClock system;
    EXPECT_EQ(clock.GetCurrentDay(), system.GetCurrentDay());
    ScriptedDay online;
    ScriptedDay* connected = nullptr;
    // The lambda holds `connected` by reference, so setting the pointer later is seen at the next
    // question.
    clock.Plug([&connected]() -> DayClock* { return connected; });
    EXPECT_EQ(clock.GetCurrentDay(), system.GetCurrentDay()) << "not signed in yet";
    connected = &online;
    EXPECT_EQ(clock.GetCurrentDay(), 100);
    EXPECT_EQ(clock.GetSecondsLeftInDay(), 7200);
}

}  // namespace
}  // namespace turfswap::test
