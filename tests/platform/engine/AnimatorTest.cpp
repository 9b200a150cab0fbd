// Animators on a headless engine: keyframes interpolate, events call their
// operation once as playback passes them, loops wrap, "next" chains clips,
// triggers switch clips and speed scales playback; the own-object hooks
// destroy or hide the animated object and end its events; a rotator spins.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Rotator.h"
#include "platform/engine/SpriteRenderer.h"

namespace turfswap::test {
namespace {

// Idle turns 90 degrees in its one second, so its rotation is 90 times the clip time. Hit lasts
// half a second and hands over to Idle; its event sits exactly on its end, which tests that the
// hand-over does not swallow it.
const std::string kClips = R"("animations": {
    "Idle": {"length": 1, "loop": true, "tracks": [{"property": "rotation", "keys": [[0, 0], [1, 90]]}],
             "events": [[0.5, "T.Half"]]},
    "Hit": {"length": 0.5, "next": "Idle", "tracks": [
        {"property": "position", "keys": [[0, [0, 0]], [0.5, [2, 4]]]},
        {"property": "color", "keys": [[0, "#FFFFFF"], [0.5, "#FF000080"]]},
        {"path": "Spark", "property": "active", "keys": [[0, true], [0.25, false]]}],
        "events": [[0.5, "T.HitDone"]]}
  },)";

// The operations count into members of the fixture. Their handles are declared last and so
// destroyed first, while the counters and the engine still exist.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        half = h.engine->AddOperation("T.Half", [this] { ++halves; });
        hitDone = h.engine->AddOperation("T.HitDone", [this] { ++hits; });
        h.Load(Screen(
            R"([{"name": "Hero", "sprite": {}, "animator": {"default": "Idle", "triggers": {"hit": "Hit"}},
                           "children": [{"name": "Spark", "active": false}]}])",
            kClips));
        hero = h.engine->Find("Hero");
        animator = hero->Get<Animator>();
    }
    // Advances game time in small frames.
    void Run(float seconds) {
        // The small slack absorbs float rounding: five steps of 0.05 may add up to just under
        // 0.25, and without it a sixth frame would run.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
            h.engine->GetInput().BeginFrame();
            h.engine->Frame(0.05f);
        }
    }
    HeadlessEngine h;
    SceneObject* hero = nullptr;
    Animator* animator = nullptr;
    int halves = 0, hits = 0;
    Registration half, hitDone;
};

TEST_F(AnimatorTest, InterpolatesLoopsAndFiresEventsOnce) {
    h.Step(1);  // the default clip starts
    EXPECT_EQ(animator->Current(), "Idle");
    Run(0.25f);
    // A quarter of the 90-degree turn. The tolerance is tight enough to show that the starting
    // frame added no playback time, as a sixtieth of a second would add 1.5 degrees.
    EXPECT_NEAR(hero->rotation, 22.5f, 0.5f);
    EXPECT_EQ(halves, 0);
    Run(0.5f);
    EXPECT_EQ(halves, 1);
    Run(1.0f);  // wraps once more past the half
    EXPECT_EQ(halves, 2);
}

TEST_F(AnimatorTest, TriggerPlaysAClipThatChainsBack) {
    h.Step(1);
    ASSERT_TRUE(animator->SetTrigger(*h.engine, "hit"));
    // The scene has Spark inactive. No frame has run since the trigger, so the clip's key at time
    // 0 is applied by SetTrigger itself.
    EXPECT_TRUE(hero->Find("Spark")->activeSelf);
    Run(0.25f);
    // Halfway through Hit, position is halfway to (2, 4) and green halfway from 1 to 0, while the
    // active flag switches at its key.
    EXPECT_NEAR(hero->position.x, 1, 0.05f);
    EXPECT_NEAR(hero->position.y, 2, 0.1f);
    EXPECT_NEAR(hero->Get<SpriteRenderer>()->color.g, 0.5f, 0.05f);
    EXPECT_FALSE(hero->Find("Spark")->activeSelf);
    // Playback reaches 0.55 s, past the end of Hit, so the event at 0.5 has to fire before Idle
    // takes over.
    Run(0.3f);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(animator->Current(), "Idle");
    EXPECT_FALSE(animator->SetTrigger(*h.engine, "jump"));
}

TEST_F(AnimatorTest, SpeedScalesPlayback) {
    h.Step(1);
    animator->speed = 2;
    // At double speed these 0.25 s play half the clip: 45 degrees, and an event exactly at the
    // time reached counts as passed.
    Run(0.25f);
    EXPECT_NEAR(hero->rotation, 45, 0.5f);
    EXPECT_EQ(halves, 1);
    animator->speed = 0;
    Run(1);
    EXPECT_EQ(halves, 1);
}

TEST(AnimatorHooks, ActOnTheirOwnObjectAndEndItsEvents) {
    struct Case {
        const char* hook;
        bool destroyed;
    };
    // Each hook fires at 0.3 s, with one T.After at the same time and another at 0.6, so both the
    // rest of that moment and the rest of the clip must be dropped.
    for (const Case c :
         {Case{"Destroyer.Destroy", true}, Case{"Disabler.Destroy", true}, Case{"Explosion.Destroy", true},
          Case{"Destroyer.Disable", false}, Case{"Disabler.Disable", false}}) {
        HeadlessEngine h;
        int after = 0;
        Registration later = h.engine->AddOperation("T.After", [&] { ++after; });
        h.Load(Screen(R"([{"name": "Burst", "animator": {"default": "Pop"}}, {"name": "Other"}])",
                      std::string(R"("animations": {"Pop": {"length": 1, "events": [[0.3, ")") + c.hook +
                          R"("], [0.3, "T.After"], [0.6, "T.After"]]}},)"));
        SceneObject* burst = h.engine->Find("Burst");
        h.Step(60);
        EXPECT_EQ(after, 0) << c.hook;  // nothing of the clip fires after the hook
        EXPECT_EQ(h.engine->Find("Burst") == nullptr, c.destroyed) << c.hook;
        // The pointer was taken before the hook ran, so it may be read only when the object was
        // hidden, not destroyed.
        if (!c.destroyed) {
            EXPECT_FALSE(burst->activeSelf) << c.hook;
        }
        EXPECT_NE(h.engine->Find("Other"), nullptr) << c.hook;
    }
}

TEST(Rotator, TurnsClockwiseAtItsRateOnRealTime) {
    HeadlessEngine h;
    h.Load(Screen(
        R"([{"name": "Wait", "rotator": {}}, {"name": "Fast", "rotator": {"turnsPerSecond": 1, "unscaled": false}}])"));
    h.engine->Clock().timeScale = 0;
    h.Step(30);                                                // half a second of frames
    EXPECT_NEAR(h.engine->Find("Wait")->rotation, -72, 0.5f);  // 144 degrees a second
    EXPECT_EQ(h.engine->Find("Fast")->rotation, 0);            // game time stands still
    h.engine->Clock().timeScale = 1;
    // Wait has now turned for 3 s, 432 degrees in all, so the bound of 360 holds only if the angle
    // is wrapped.
    h.Step(150);
    EXPECT_GT(h.engine->Find("Wait")->rotation, -360);  // kept within one turn
    EXPECT_LT(h.engine->Find("Fast")->rotation, 0);
}

}  // namespace
}  // namespace turfswap::test
