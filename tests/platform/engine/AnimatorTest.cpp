// Animators on a headless engine: keyframes interpolate, events call their
// operation once as playback passes them, loops wrap, "next" chains clips,
// triggers switch clips and speed scales playback.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/Animator.h"
#include "platform/engine/SpriteRenderer.h"

namespace turfswap::test {
namespace {

const std::string kClips = R"("animations": {
    "Idle": {"length": 1, "loop": true, "tracks": [{"property": "rotation", "keys": [[0, 0], [1, 90]]}],
             "events": [[0.5, "T.Half"]]},
    "Hit": {"length": 0.5, "next": "Idle", "tracks": [
        {"property": "position", "keys": [[0, [0, 0]], [0.5, [2, 4]]]},
        {"property": "color", "keys": [[0, "#FFFFFF"], [0.5, "#FF000080"]]},
        {"path": "Spark", "property": "active", "keys": [[0, true], [0.25, false]]}],
        "events": [[0.5, "T.HitDone"]]}
  },)";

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
    EXPECT_TRUE(hero->Find("Spark")->activeSelf);
    Run(0.25f);
    EXPECT_NEAR(hero->position.x, 1, 0.05f);
    EXPECT_NEAR(hero->position.y, 2, 0.1f);
    EXPECT_NEAR(hero->Get<SpriteRenderer>()->color.g, 0.5f, 0.05f);
    EXPECT_FALSE(hero->Find("Spark")->activeSelf);
    Run(0.3f);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(animator->Current(), "Idle");
    EXPECT_FALSE(animator->SetTrigger(*h.engine, "jump"));
}

TEST_F(AnimatorTest, SpeedScalesPlayback) {
    h.Step(1);
    animator->speed = 2;
    Run(0.25f);
    EXPECT_NEAR(hero->rotation, 45, 0.5f);
    EXPECT_EQ(halves, 1);
    animator->speed = 0;
    Run(1);
    EXPECT_EQ(halves, 1);
}

}  // namespace
}  // namespace turfswap::test
