// The frame loop's order and clocks: fixed-rate steps, controllers before the
// playback driver, late updates after animations, scaled and unscaled time,
// and the focus, pause and quit notifications.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/Animator.h"

namespace turfswap::test {
namespace {

// Runs a headless engine frame by frame and checks the order and number of calls its hooks
// receive. Both recorders append to one log, so the log's order is the order of the engine's calls
// across them. The log is held by reference and must outlive the recorders. Each hook stays in
// place while its Registration is held, so the tests keep these in locals. The late update samples
// the animated object's rotation, and -1 remains if it never finds one.
struct Recorder : Behaviour {
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void FixedUpdate(Engine&) override { ++fixedSteps; }
    void Update(Engine&) override { log.push_back(name); }
    void LateUpdate(Engine& e) override {
        if (SceneObject* o = e.Find("Spinner")) lateRotation = o->rotation;
        log.push_back(name + ".late");
    }
    std::vector<std::string>& log;
    std::string name;
    int fixedSteps = 0;
    float lateRotation = -1;
};

TEST(FrameLoop, RunsHooksInOrderAtTheirRates) {
    HeadlessEngine h;
    h.Load(Screen(
        R"([{"name": "Spinner", "animator": {"default": "Turn"}}])",
        R"("animations": {"Turn": {"length": 10, "tracks": [{"property": "rotation", "keys": [[0, 0], [10, 100]]}]}},)"));
    std::vector<std::string> log;
    Recorder driver(log, "driver"), controller(log, "controller");
    // The driver registers first yet must run second, so the order value decides, not the order of
    // registration.
    Registration driverHook = h.engine->AddBehaviour(driver, Engine::kLastOrder);
    Registration controllerHook = h.engine->AddBehaviour(controller);
    h.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"controller", "driver", "controller.late", "driver.late"}));
    // Together with the first step this makes 60 frames, one second of game time.
    h.Step(59);
    EXPECT_NEAR(controller.fixedSteps, 50, 1);  // 50 fixed steps in a second of frames
    // Late updates see this frame's animation.
    const Animator* spin = h.engine->Find("Spinner")->Get<Animator>();
    EXPECT_GT(spin->Time(), 0.9f);
    // The keys go from 0 at 0 s to 100 at 10 s, so the rotation is ten times the clip's time. A
    // late update that ran before the animation would be one frame behind, about 0.17, well
    // outside the tolerance.
    EXPECT_NEAR(controller.lateRotation, spin->Time() * 10, 0.01);
    // Releasing one registration must drop both the update and the late update of that behaviour.
    driverHook.Release();
    log.clear();
    h.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"controller", "controller.late"}));
}

TEST(FrameLoop, UnscaledTimeRunsWhileGameTimeIsPaused) {
    HeadlessEngine h;
    bool fired = false, unscaledFired = false;
    Registration later = h.engine->AddOperation("Later", [&] { fired = true; });
    h.engine->Invoke("Later", 0.5f);
    Registration soon = h.engine->InvokeUnscaled("Soon", 0.5f, [&] { unscaledFired = true; });
    // Both calls are already waiting here, so the scale has to act on pending waits, not just on
    // calls made later.
    h.engine->Clock().timeScale = 0;
    h.Step(60);
    EXPECT_FALSE(fired);
    EXPECT_TRUE(unscaledFired);
    EXPECT_NEAR(h.engine->Clock().UnscaledTime(), 1.0, 1e-3);
    EXPECT_EQ(h.engine->Clock().Time(), 0);
    h.engine->Clock().timeScale = 1;
    // 30 frames make exactly 0.5 s; one more keeps rounding from leaving the call just short.
    h.Step(31);
    EXPECT_TRUE(fired);
    // A stalled frame counts as the longest allowed step only.
    h.engine->Frame(5);
    EXPECT_FLOAT_EQ(h.engine->Clock().UnscaledDeltaTime(), h.engine->Clock().maxDeltaTime);
}

TEST(FrameLoop, NotifiesFocusPauseAndQuitOnce) {
    HeadlessEngine h;
    std::vector<std::string> events;
    Registration focus = h.engine->OnFocusChanged([&](bool on) { events.push_back(on ? "focus" : "blur"); });
    Registration pause =
        h.engine->OnPauseChanged([&](bool on) { events.push_back(on ? "pause" : "resume"); });
    Registration quit = h.engine->OnQuit([&] { events.push_back("quit"); });
    // The second "focus off" changes nothing and must give no event, so five script lines yield
    // four notifications.
    InputScript script =
        InputScript::Parse("1 focus off\n2 focus off\n3 pause on\n4 focus on\n5 pause off\n", "s");
    EXPECT_EQ(h.engine->RunHeadless(6, &script, ""), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
    h.engine->Quit();
    h.engine->Quit();
    EXPECT_EQ(events.back(), "quit");
    EXPECT_EQ(std::count(events.begin(), events.end(), "quit"), 1);
    // The quit request belongs to the engine and stays set after the listener is gone.
    quit.Release();
    EXPECT_TRUE(h.engine->QuitRequested());
    EXPECT_EQ(h.engine->RunHeadless(5, nullptr, ""), 0);  // a quit game runs no more frames
    EXPECT_FALSE(h.engine->OpenWebPage("file:///etc/passwd"));
    EXPECT_FALSE(h.engine->OpenWebPage("https://example.com/a b"));
    EXPECT_TRUE(h.engine->OpenWebPage("https://example.com/privacy"));  // headless: logged, not opened
    EXPECT_FALSE(Engine::RunningPlatform().empty());
}

}  // namespace
}  // namespace turfswap::test
