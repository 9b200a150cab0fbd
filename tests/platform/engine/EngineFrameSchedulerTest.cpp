// The computer's frame loop on a headless engine: the same task and calls
// give the same slices and calls in the same frames as the simulated loop,
// whatever the game's time scale; one slice of a task per frame at most,
// after its wait; a frame's slices share a time budget, and what they took
// is told; destroying the scheduler or the engine ends everything it holds.
#include "tests/platform/engine/EngineTestSupport.h"

#include "opponent/SimulatedFrameScheduler.h"
#include "platform/engine/EngineFrameScheduler.h"

#include <optional>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// What the tasks and calls of a run write down: "frame:what".
struct Trace {
    long frame = 0;  // the frame being run, counted by the test
    std::vector<std::string> lines;
    void Add(const std::string& what) { lines.push_back(std::to_string(frame) + ":" + what); }
};

// A task that writes each slice down and asks for the waits it was given;
// it finishes after the last one. Each slice may take time on a test stopwatch.
class ScriptedTask : public FrameTask {
public:
    ScriptedTask(Trace& trace, std::string name, std::vector<float> waits, double* stopwatch = nullptr,
                 double sliceSeconds = 0, bool* destroyed = nullptr)
        : trace_(trace),
          name_(std::move(name)),
          waits_(std::move(waits)),
          stopwatch_(stopwatch),
          sliceSeconds_(sliceSeconds),
          destroyed_(destroyed) {}
    ~ScriptedTask() override {
        if (destroyed_) *destroyed_ = true;
    }
    std::optional<float> Resume() override {
        trace_.Add(name_ + std::to_string(++slices_));
        if (stopwatch_) *stopwatch_ += sliceSeconds_;
        if (static_cast<size_t>(slices_) > waits_.size()) return std::nullopt;
        return waits_[static_cast<size_t>(slices_ - 1)];
    }

private:
    Trace& trace_;
    std::string name_;
    std::vector<float> waits_;
    double* stopwatch_;
    double sliceSeconds_;
    bool* destroyed_;
    int slices_ = 0;
};

// The computer's pattern: a search spread over frames with its waits, the
// delayed calls that play its move and show a hint, and a call that starts a
// second search in the middle of a frame.
void PlayScript(FrameScheduler& loop, Trace& trace) {
    loop.StartTask(
        std::make_unique<ScriptedTask>(trace, "search", std::vector<float>{0.001f, 0, 0.04f, 0.29f, 0}));
    loop.CallAfter("TriggerDecision", 0.51f, [&] {
        trace.Add("TriggerDecision");
        loop.StartTask(std::make_unique<ScriptedTask>(trace, "hint", std::vector<float>{0, 0.02f}));
    });
    loop.CallAfter("StartGettingHelpers", 0.11f, [&] { trace.Add("StartGettingHelpers"); });
    loop.CallAfter("Soon", 0, [&] {
        trace.Add("Soon");
        loop.CallAfter("Follow", 0, [&] { trace.Add("Follow"); });
    });
}

// A stopwatch that stands still unless a test moves it, so budgets never cut in by chance.
EngineFrameScheduler::Stopwatch Still(double& seconds) {
    return [&seconds] { return seconds; };
}

TEST(EngineFrameScheduler, RunsTheSameSlicesAndCallsInTheSameFramesAsTheSimulatedLoop) {
    constexpr int kFrames = 60;
    Trace simulated;
    {
        SimulatedFrameScheduler loop;
        PlayScript(loop, simulated);
        for (simulated.frame = 1; simulated.frame <= kFrames; ++simulated.frame) loop.AdvanceFrame(kFrame);
    }
    // The search is spread over frames and the calls wait unscaled time:
    // 0.51 s is the 31st frame of 1/60 s, however fast the game's clock runs.
    ASSERT_GE(simulated.lines.size(), 10u);
    EXPECT_NE(std::find(simulated.lines.begin(), simulated.lines.end(), "31:TriggerDecision"),
              simulated.lines.end());

    for (float timeScale : {1.0f, 0.25f, 0.0f}) {
        HeadlessEngine h;
        h.engine->Clock().timeScale = timeScale;
        double stopwatch = 0;
        EngineFrameScheduler loop(*h.engine, EngineFrameScheduler::kFrameBudgetSeconds, Still(stopwatch));
        Trace engine;
        PlayScript(loop, engine);
        for (engine.frame = 1; engine.frame <= kFrames; ++engine.frame) h.Step();
        EXPECT_EQ(engine.lines, simulated.lines) << "time scale " << timeScale;
        EXPECT_EQ(loop.TaskCount(), 0u);
        EXPECT_EQ(loop.PendingCalls(), 0u);
    }
}

TEST(EngineFrameScheduler, RunsOneSliceOfATaskPerFrameAfterItsWait) {
    HeadlessEngine h;
    double stopwatch = 0;
    EngineFrameScheduler loop(*h.engine, EngineFrameScheduler::kFrameBudgetSeconds, Still(stopwatch));
    Trace trace;
    loop.StartTask(std::make_unique<ScriptedTask>(trace, "busy", std::vector<float>(20, 0.0f)));
    loop.StartTask(std::make_unique<ScriptedTask>(trace, "slow", std::vector<float>(20, 0.04f)));
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"0:busy1", "0:slow1"}));  // the first slices at once
    trace.lines.clear();
    trace.frame = 1;
    h.engine->Frame(0.1f);  // a long frame: still one slice each
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"1:busy2", "1:slow2"}));
    trace.lines.clear();
    for (trace.frame = 2; trace.frame <= 7; ++trace.frame) h.Step();
    // 0.04 s is three frames of 1/60 s; the task whose last slice is older goes first.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"2:busy3", "3:busy4", "4:slow3", "4:busy5", "5:busy6",
                                                     "6:busy7", "7:slow4", "7:busy8"}));
}

TEST(EngineFrameScheduler, SlicesOfOneFrameShareItsBudgetAndTheLongestWaitingGoFirst) {
    struct Case {
        double sliceSeconds;
        int tasks;
        int slicesPerFrame;  // a slice starts while the budget is not spent
    } cases[] = {{0.0006, 3, 2}, {0.002, 2, 1}, {0.0002, 3, 3}};
    for (const Case& c : cases) {
        HeadlessEngine h;
        double stopwatch = 0;
        EngineFrameScheduler loop(*h.engine, 0.001, Still(stopwatch));
        Trace trace;
        for (int t = 0; t < c.tasks; ++t)
            loop.StartTask(std::make_unique<ScriptedTask>(trace, std::string(1, static_cast<char>('a' + t)),
                                                          std::vector<float>(100, 0.0f), &stopwatch,
                                                          c.sliceSeconds));
        constexpr int kFrames = 30;
        for (trace.frame = 1; trace.frame <= kFrames; ++trace.frame) h.Step();
        std::vector<int> perFrame(kFrames + 1), perTask(static_cast<size_t>(c.tasks));
        for (const std::string& line : trace.lines) {
            size_t colon = line.find(':');
            int frame = std::stoi(line.substr(0, colon));
            ++perFrame[static_cast<size_t>(frame)];
            if (frame > 0) ++perTask[static_cast<size_t>(line[colon + 1] - 'a')];
        }
        for (int f = 1; f <= kFrames; ++f)
            EXPECT_EQ(perFrame[static_cast<size_t>(f)], c.slicesPerFrame) << c.sliceSeconds << " frame " << f;
        // Held-back tasks go first next frame, so none falls behind.
        int total = kFrames * c.slicesPerFrame;
        for (int t = 0; t < c.tasks; ++t)
            EXPECT_NEAR(perTask[static_cast<size_t>(t)], total / c.tasks, 1)
                << c.sliceSeconds << " task " << t;
    }
}

TEST(EngineFrameScheduler, AFirstSliceStartedInAFrameCountsAgainstThatFramesBudget) {
    HeadlessEngine h;
    double stopwatch = 0;
    EngineFrameScheduler loop(*h.engine, 0.001, Still(stopwatch));
    Trace trace;
    loop.StartTask(
        std::make_unique<ScriptedTask>(trace, "a", std::vector<float>(10, 0.0f), &stopwatch, 0.0004));
    Registration starter = h.engine->InvokeUnscaled("Start", 0, [&] {
        loop.StartTask(
            std::make_unique<ScriptedTask>(trace, "b", std::vector<float>(10, 0.0f), &stopwatch, 0.0012));
    });
    trace.frame = 1;
    h.Step();  // b's first slice spends the frame's budget before a is due: a waits
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"0:a1", "1:b1"}));
    EXPECT_NEAR(loop.SliceSeconds(1), 0.0012, 1e-9);
    trace.frame = 2;
    h.Step();
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"0:a1", "1:b1", "2:a2", "2:b2"}));
    EXPECT_NEAR(loop.SliceSeconds(2), 0.0016, 1e-9);  // what the frame's slices took together
    EXPECT_EQ(loop.SliceSeconds(1), 0);               // only the latest frame is kept
}

TEST(EngineFrameScheduler, DestroyingItEndsItsTasksAndDropsItsCalls) {
    HeadlessEngine h;
    Trace trace;
    bool destroyed = false;
    int calls = 0;
    {
        EngineFrameScheduler loop(*h.engine);
        loop.StartTask(std::make_unique<ScriptedTask>(trace, "search", std::vector<float>(100, 0.0f), nullptr,
                                                      0, &destroyed));
        loop.CallAfter("TriggerDecision", 0.2f, [&] { ++calls; });
        h.Step(3);
        EXPECT_EQ(trace.lines.size(), 4u);
        EXPECT_TRUE(h.engine->GetScheduler().IsInvoking("TriggerDecision"));
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(h.engine->GetScheduler().IsInvoking("TriggerDecision"));
    h.Step(30);
    EXPECT_EQ(trace.lines.size(), 4u);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(h.engine->GetScheduler().RunningRoutines(), 0u);
}

TEST(EngineFrameScheduler, OutlivingItsEngineIsHarmless) {
    Trace trace;
    bool destroyed = false;
    auto h = std::make_unique<HeadlessEngine>();
    EngineFrameScheduler loop(*h->engine);
    loop.StartTask(std::make_unique<ScriptedTask>(trace, "search", std::vector<float>(100, 0.0f), nullptr, 0,
                                                  &destroyed));
    loop.CallAfter("TriggerDecision", 0.2f, [] {});
    h->Step(2);
    h.reset();
    EXPECT_FALSE(destroyed);  // the scheduler still owns its task, and ends it when it goes
    EXPECT_EQ(loop.TaskCount(), 1u);
}

}  // namespace
}  // namespace turfswap::test
