// Engine pieces that need no screen: colour tags, colours, the scene tree,
// delayed calls and routines, tweens, input scripts and Perlin noise.
#include "platform/engine/Curve.h"
#include "platform/engine/DataError.h"
#include "platform/engine/FrameClock.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/PerlinNoise.h"
#include "platform/engine/RichText.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>

namespace turfswap {
namespace {

// A run without a colour of its own holds nullopt. Closing a nested tag returns to the colour
// around it, and a tag left open colours the text up to its end.
TEST(RichText, SplitsColorTagsIntoRuns) {
    const Color red = *Color::Parse("#FF442D");
    const Color white = *Color::Parse("#FFFFFF");
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    } cases[] = {
        {"plain", {{"plain", std::nullopt}}},
        {"<color=#FF442D>Hard</color>", {{"Hard", red}}},
        {"<color=#FFFFFF>Lvl</color> - <color=#FF442D>Hard</color>!",
         {{"Lvl", white}, {" - ", std::nullopt}, {"Hard", red}, {"!", std::nullopt}}},
        {"<color=#FFFFFF>a<color=#FF442D>b</color>c</color>", {{"a", white}, {"b", red}, {"c", white}}},
        // Anything that is not a well-formed tag stays as written.
        {"<color=red>x</color>", {{"<color=red>x</color>", std::nullopt}}},
        {"a < b </color>", {{"a < b </color>", std::nullopt}}},
        {"<color=#FF442D>open", {{"open", red}}},
    };
    for (auto& c : cases) EXPECT_EQ(RichText::Parse(c.text), c.runs) << c.text;
    EXPECT_EQ(RichText::Plain("<color=#FFFFFF>Level 3</color> - <color=#2DFF3C>Easy</color>"),
              "Level 3 - Easy");
}

// Six digits give full opacity, so ToHex adds FF; eight digits carry their own alpha. The refused
// forms include a missing hash, a wrong number of digits and letters outside A to F.
TEST(Color, ParsesHexFormsOnly) {
    EXPECT_EQ(Color::Parse("#FF0000")->ToHex(), "#FF0000FF");
    EXPECT_EQ(Color::Parse("#00FF0080")->ToHex(), "#00FF0080");
    for (const char* bad : {"FF0000", "#FF00", "#GG0000", "", "#FF0000FF00"})
        EXPECT_FALSE(Color::Parse(bad)) << bad;
}

TEST(SceneTree, FindsCopiesAndDestroysByPath) {
    Scene scene;
    auto top = std::make_unique<SceneObject>("Box");
    SceneObject& box = scene.AddTopLevel(std::move(top));
    SceneObject& bg = box.AddChild(std::make_unique<SceneObject>("ItemBg"));
    SceneObject& icon = bg.AddChild(std::make_unique<SceneObject>("Icon"));
    EXPECT_EQ(scene.Find("Box/ItemBg/Icon"), &icon);
    EXPECT_EQ(icon.Path(), "Box/ItemBg/Icon");
    EXPECT_EQ(scene.Find("Box/Nope"), nullptr);

    // The template is made inactive on purpose, to show that Instantiate switches the copy on
    // instead of copying the flag.
    auto proto = std::make_unique<SceneObject>("Gem");
    proto->activeSelf = false;
    proto->Add(std::make_unique<SpriteRenderer>()).image = "block.svg";
    proto->AddChild(std::make_unique<SceneObject>("Shine"));
    scene.AddTemplate("Gem", std::move(proto));
    SceneObject* a = scene.Instantiate("Gem", bg);
    SceneObject* b = scene.Instantiate("Gem", bg);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->activeSelf);  // copies start active
    // Changing one copy must leave its sibling alone, components and children included; a shared
    // sprite would show tile.svg in both.
    a->Get<SpriteRenderer>()->image = "tile.svg";
    EXPECT_EQ(b->Get<SpriteRenderer>()->image, "block.svg");  // a deep copy
    EXPECT_NE(a->Find("Shine"), b->Find("Shine"));
    EXPECT_EQ(scene.Instantiate("Missing", bg), nullptr);

    // Index 0 puts b ahead of Icon and a, which were added before it.
    b->SetSiblingIndex(0);
    EXPECT_EQ(bg.Children()[0].get(), b);
    // Destruction has two steps. Destroy takes the whole branch out of path lookup and marks its
    // descendants; FlushDestroyed then frees it. The pointers to a, b, bg and icon may be read
    // between the two, but not after the flush.
    scene.Destroy(bg);
    EXPECT_EQ(scene.Find("Box/ItemBg"), nullptr);
    EXPECT_TRUE(a->Destroyed());  // still readable until the frame ends
    EXPECT_FALSE(a->ActiveInHierarchy());
    scene.FlushDestroyed();
    EXPECT_TRUE(box.Children().empty());
}

TEST(SceneTree, WorldPositionFollowsParents) {
    Scene scene;
    SceneObject& parent = scene.AddTopLevel(std::make_unique<SceneObject>("P"));
    parent.position = {2, 1};
    parent.scale = {2, 2};
    SceneObject& child = parent.AddChild(std::make_unique<SceneObject>("C"));
    child.position = {1, 0};
    // The parent's scale applies before its position: 2 + 1 * 2 = 4. Setting the world position
    // runs this backwards: x is (0 - 2) / 2 = -1 and y is (1 - 1) / 2 = 0.
    EXPECT_FLOAT_EQ(child.WorldPosition().x, 4);
    child.SetWorldPosition({0, 1});
    EXPECT_FLOAT_EQ(child.position.x, -1);
    EXPECT_FLOAT_EQ(child.position.y, 0);
}

// A scheduler on its own clock: each Frame moves the clock by dt seconds of
// real time, scaled by the clock's time scale, and advances the scheduler.
struct ScheduledFrames {
    // The clock is declared before the scheduler because the scheduler is constructed from it;
    // members are built in this order.
    Operations ops;
    FrameClock clock;
    Scheduler scheduler{clock};
    // Names of due calls for which no operation was registered, in the order the scheduler
    // reported them.
    std::vector<std::string> unknown;
    void Frame(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves first, so the scheduler judges what is due by the time of the
            // current frame.
            clock.Advance(dt);
            scheduler.Advance(ops, [this](const std::string& op) { unknown.push_back(op); });
        }
    }
};

TEST(Scheduler, DelayedCallsFireByNameAfterTheirTime) {
    ScheduledFrames f;
    Scheduler& s = f.scheduler;
    std::vector<std::string> calls;
    Registration launch = f.ops.Add("LaunchWin", [&] {
        calls.push_back("LaunchWin");
        s.Invoke("Again", 0);  // made while firing: waits for the next frame
    });
    Registration again = f.ops.Add("Again", [&] { calls.push_back("Again"); });
    // Due after 0.9 s: fifteen frames of 0.05 reach only 0.75, and two more of 0.1 reach 0.95.
    s.Invoke("LaunchWin", 0.9f);
    s.Invoke("Nobody", 0.1f);
    EXPECT_TRUE(s.IsInvoking("LaunchWin"));
    f.Frame(0.05f, 15);  // 0.75 s
    EXPECT_TRUE(calls.empty());
    // A due call whose name has no operation goes to the callback once and does not disturb the
    // others.
    EXPECT_EQ(f.unknown, std::vector<std::string>{"Nobody"});
    f.Frame(0.1f, 2);
    EXPECT_EQ(calls, std::vector<std::string>{"LaunchWin"});
    f.Frame(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"LaunchWin", "Again"}));
    s.Invoke("LaunchWin", 1);
    // Two seconds of frames follow, twice the wait, so a call that survived the cancel would show
    // in the count.
    s.CancelInvoke("LaunchWin");
    f.Frame(0.1f, 20);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(Scheduler, UnscaledCallsCountRealTimeFromTheNextFrameAndGoWithTheirHandles) {
    // The same frames must give the same calls at full speed, at quarter speed and with game time
    // stopped.
    for (float timeScale : {1.0f, 0.25f, 0.0f}) {
        ScheduledFrames f;
        f.clock.timeScale = timeScale;
        Scheduler& s = f.scheduler;
        std::vector<std::string> calls;
        Registration late = s.InvokeUnscaled("late", 0.35f, [&] { calls.push_back("late"); });
        Registration early = s.InvokeUnscaled("early", 0.15f, [&] {
            calls.push_back("early");
            // Asked while firing: counts from the next frame, so a nought wait
            // still runs one frame later.
            late = s.InvokeUnscaled("follow", 0, [&] { calls.push_back("follow"); });
        });
        // Due within the first frame, so only its release can keep it from running.
        Registration dropped = s.InvokeUnscaled("dropped", 0.05f, [&] { calls.push_back("dropped"); });
        EXPECT_TRUE(s.IsInvoking("late"));
        dropped.Release();
        EXPECT_FALSE(s.IsInvoking("dropped"));
        f.Frame(0.1f);
        EXPECT_TRUE(calls.empty()) << timeScale;
        f.Frame(0.1f);
        EXPECT_EQ(calls, std::vector<std::string>{"early"}) << timeScale;
        // Reassigning `late` released the first "late" call.
        EXPECT_FALSE(s.IsInvoking("late")) << timeScale;
        f.Frame(0.1f);
        EXPECT_EQ(calls, (std::vector<std::string>{"early", "follow"})) << timeScale;
        // Eight frames, 0.8 s in all, have now passed the 0.35 s of the first "late" call; the
        // count stays at two because reassigning its handle cancelled it.
        f.Frame(0.1f, 5);
        EXPECT_EQ(calls.size(), 2u) << timeScale;
    }
}

TEST(Scheduler, AnUnscaledCallAskedDuringAFrameWaitsForALaterOne) {
    ScheduledFrames f;
    int calls = 0;
    f.clock.Advance(0.1f);  // a frame has begun, and its callbacks ask for a call
    Registration now = f.scheduler.InvokeUnscaled("now", 0, [&] { ++calls; });
    // The request came after the clock had moved but before the scheduler ran. Even a wait of 0
    // must not be served in that same frame.
    f.scheduler.Advance(f.ops, {});
    EXPECT_EQ(calls, 0);
    f.Frame(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, ACallReleasedByAnEarlierCallOfTheSameFrameDoesNotRun) {
    ScheduledFrames f;
    std::vector<std::string> calls;
    // Declared ahead of the first call, whose callback captures it by reference, and filled in
    // only afterwards.
    Registration second;
    Registration first = f.scheduler.InvokeUnscaled("first", 0.01f, [&] {
        calls.push_back("first");
        second.Release();
    });
    second = f.scheduler.InvokeUnscaled("second", 0.02f, [&] { calls.push_back("second"); });
    // Both calls are due in the first frame of 0.1 s. The scheduler therefore has to notice the
    // release while it is working through the calls of that frame.
    f.Frame(0.1f, 3);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(Scheduler, RoutinesWaitFramesAndSeconds) {
    ScheduledFrames f;
    Scheduler& s = f.scheduler;
    // A frame of 1/16 s is 1/32 s of game time. These fractions are exact in binary, so the frame
    // counts below do not hang on rounding.
    f.clock.timeScale = 0.5f;
    std::vector<int> steps;
    // The lambda is kept in a variable because a coroutine reaches the captures through the lambda
    // object, which must outlive each routine started from it.
    auto routine = [&]() -> Routine {
        steps.push_back(1);
        co_await NextFrame{};
        steps.push_back(2);
        co_await WaitSeconds{0.125f};  // game time: four frames of 1/16 s at half speed
        steps.push_back(3);
        co_await WaitUnscaledSeconds{0.125f};  // two frames
        steps.push_back(4);
    };
    Registration running = s.Start(routine());
    Registration stopped = s.Start(routine());
    stopped.Release();           // its owner went away before it ran
    EXPECT_TRUE(steps.empty());  // starts on the next frame
    f.Frame(0.0625f);
    EXPECT_EQ(steps, std::vector<int>{1});
    f.Frame(0.0625f);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    // Three of the four frames of the game-time wait; the next one completes it and lets step 3
    // run.
    f.Frame(0.0625f, 3);
    EXPECT_EQ(steps.size(), 2u);
    f.Frame(0.0625f);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    f.Frame(0.0625f);
    EXPECT_EQ(steps.size(), 3u);
    f.Frame(0.0625f);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
    // Neither the routine that finished nor the one released before its start is still held.
    EXPECT_EQ(s.RunningRoutines(), 0u);
}

TEST(Scheduler, UnscaledRoutineWaitsRunWhileGameTimeStands) {
    ScheduledFrames f;
    f.clock.timeScale = 0;
    int steps = 0;
    auto routine = [&]() -> Routine {
        for (;;) {
            co_await WaitUnscaledSeconds{0.25f};
            ++steps;
        }
    };
    Registration running = f.scheduler.Start(routine());
    f.Frame(0.1f, 11);  // the first frame starts it; then 1 s of frames
    // Each wait starts when the routine resumes, without carrying over the excess. A wait of 0.25
    // s thus takes three frames of 0.1, ending at 0.3, 0.6 and 0.9 s; a fourth would need 1.2 s.
    EXPECT_EQ(steps, 3);
    // The loop has no end of its own, so releasing the handle is what stops the routine and
    // removes it from the count.
    running.Release();
    f.Frame(0.1f, 5);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(f.scheduler.RunningRoutines(), 0u);
}

TEST(Tweener, EasesToTheTargetAndStopsWithItsObject) {
    // Each curve must start at 0 and end at 1, whatever it does between, or a tween would jump at
    // its start or miss its target.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack}) {
        EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-5);
        EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-5);
    }
    Scene scene;
    SceneObject& o = scene.AddTopLevel(std::make_unique<SceneObject>("O"));
    Tweener t;
    bool done = false;
    Registration tween = t.Start(
        1, Ease::Linear, [&](float v) { o.position.x = v * 10; }, [&] { done = true; });
    t.Advance(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(o.position.x, 5);
    // The time now adds up to 1.1 s for a tween of 1 s. Progress stops at 1, so x lands on 10 and
    // not on 11.
    t.Advance(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(o.position.x, 10);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.Running(), 0u);

    t.MoveTo(o, {0, 0}, 1);
    scene.Destroy(o);
    // Tweens of destroyed objects are dropped before the flush, while the object can still be
    // read; afterwards a remaining tween would refer to freed memory.
    t.DropDestroyed();
    scene.FlushDestroyed();
    EXPECT_EQ(t.Running(), 0u);
}

TEST(Tweener, AReleasedTweenStopsAndNeverCallsItsEnd) {
    Tweener t;
    float applied = 0;
    int ends = 0;
    Registration released = t.Start(
        1, Ease::Linear, [&](float v) { applied = v; }, [&] { ++ends; });
    t.Advance(0.5f, 0.5f);
    released.Release();
    // Enough time to finish the tween, had it still been running: the value would have become 1
    // and the end would have been counted.
    t.Advance(1, 1);
    EXPECT_FLOAT_EQ(applied, 0.5f);
    EXPECT_EQ(t.Running(), 0u);

    // Two tweens end in one frame; the first one's end releases the second,
    // whose end then never runs.
    Registration second;
    Registration first = t.Start(
        1, Ease::Linear, [](float) {},
        [&] {
            ++ends;
            second.Release();
        });
    // Adding 10 tells the two ends apart: a total of 1 means that only the first ran, 11 that the
    // release came too late.
    second = t.Start(
        1, Ease::Linear, [](float) {}, [&] { ends += 10; });
    t.Advance(1, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(t.Running(), 0u);
    first.Release();  // after its end: nothing left to undo
    EXPECT_EQ(ends, 1);
}

TEST(InputScript, ParsesEventsAndNamesBadLines) {
    // The lines are deliberately out of frame order, since events are looked up by frame. A click
    // or a key becomes two events, the press on its own frame and the release on the next: the
    // click of frame 5 goes up on frame 6.
    InputScript s = InputScript::Parse(
        "# a click and a key\n5 click 10 20\n3 key escape\n9 text hello world\n"
        "12 resize 720 1280\n",
        "in.txt");
    ASSERT_EQ(s.Events().size(), 6u);
    EXPECT_EQ(s.At(3)[0].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(s.At(4)[0].kind, ScriptEvent::Kind::KeyUp);
    EXPECT_EQ(s.At(5)[0].kind, ScriptEvent::Kind::Down);
    EXPECT_EQ(s.At(6)[0].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(s.At(6)[0].point, (Vec2{10, 20}));
    EXPECT_EQ(s.At(9)[0].text, "hello world");
    EXPECT_EQ(s.LastFrame(), 12);

    struct Bad {
        const char* text;
        const char* entry;
        const char* message;
    } bad[] = {
        {"1 clik 2 3", "line 1", "unknown command 'clik'"}, {"\n\nx click 1 2", "line 3", "frame number"},
        {"1 click 5", "line 1", "needs X and Y"},           {"1 resize 0 10", "line 1", "at least 1"},
        {"1 focus maybe", "line 1", "on or off"},           {"1 up 1 2 3", "line 1", "unexpected '3'"},
    };
    for (auto& b : bad) {
        try {
            InputScript::Parse(b.text, "in.txt");
            ADD_FAILURE() << b.text;
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "in.txt");
            EXPECT_EQ(e.Entry(), b.entry) << b.text;
            EXPECT_NE(e.Message().find(b.message), std::string::npos) << e.what();
        }
    }
}

TEST(PerlinNoise, IsSmoothRepeatableAndInRange) {
    // The bounds start at opposite ends of the range, so samples between 0 and 1 pull them apart.
    float lo = 1, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        float x = i * 0.137f, y = i * 0.071f;
        float v = PerlinNoise::Sample(x, y);
        lo = std::min(lo, v), hi = std::max(hi, v);
        EXPECT_EQ(v, PerlinNoise::Sample(x, y));
        EXPECT_LT(std::fabs(PerlinNoise::Sample(x + 0.001f, y) - v), 0.01f);  // continuous
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 1);
    EXPECT_GT(hi - lo, 0.4f);  // it actually varies
    // Perlin's gradients contribute nothing at whole coordinates, which leaves the middle of the 0
    // to 1 range.
    EXPECT_FLOAT_EQ(PerlinNoise::Sample(3, 7), 0.5f);
}

}  // namespace
}  // namespace turfswap

namespace turfswap {
namespace {

TEST(Curve, EvaluatesAndReadsFromData) {
    // With smoothing off the keys are joined by straight lines. Before the first key and after the
    // last, the curve holds the value of that key: 0 at time -1 and 2 at time 5.
    Curve straight({{0, 0}, {1, 2}, {2, 2}}, false);
    EXPECT_FLOAT_EQ(straight.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(straight.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(straight.Evaluate(5), 2);
    // Smoothing is the default. It keeps the midpoint at 0.5 but starts slower than the straight
    // line.
    Curve eased({{0, 0}, {1, 1}});
    EXPECT_FLOAT_EQ(eased.Evaluate(0.5f), 0.5f);
    EXPECT_LT(eased.Evaluate(0.1f), 0.1f);  // eases in

    auto json = nlohmann::json::parse(R"({"keys": [[0, 1], [0.5, 1.3], [1, 1]], "smooth": false})");
    // Time 0.25 is halfway between the keys at 0 and 0.5, so the value is halfway from 1 to 1.3.
    EXPECT_FLOAT_EQ(Curve::FromJson(json, "f.json", "drop").Evaluate(0.25f), 1.15f);
    struct Bad {
        const char* json;
        // The entry points at the offending key where there is one: index 1 for a key without a
        // value, or for one whose time goes backwards. Otherwise it names the curve.
        const char* entry;
    } bad[] = {{R"([[0, 1], [0.5]])", "drop[1]"},
               {R"([])", "drop"},
               {R"({"keys": [[1, 0], [0, 1]]})", "drop.keys[1]"},
               {R"({"points": []})", "drop"}};
    for (auto& b : bad) {
        try {
            Curve::FromJson(nlohmann::json::parse(b.json), "f.json", "drop");
            ADD_FAILURE() << b.json;
        } catch (const DataError& e) {
            EXPECT_EQ(e.Entry(), b.entry) << e.what();
        }
    }
    Scene scene;
    SceneObject& block = scene.AddTopLevel(std::make_unique<SceneObject>("Block"));
    block.values["spawnCurve"] = nlohmann::json::parse("[[0, 0], [1, 1]]");
    EXPECT_FLOAT_EQ(Curve::FromValues(block, "spawnCurve").Evaluate(1), 1);
    // A name missing from the object's values is an error, not an empty curve.
    EXPECT_THROW(Curve::FromValues(block, "dropCurve"), DataError);
}

}  // namespace
}  // namespace turfswap
