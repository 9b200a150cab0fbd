// The simulated frame loop: one slice per frame, waits in simulated time,
// delayed calls in due order and never in the frame that asked for them.
#include "opponent/SimulatedFrameScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace turfswap {
namespace {

// Writes its slice number to a trace and asks for a fixed wait, `slices` times.
class CountingTask : public FrameTask {
public:
    CountingTask(std::vector<std::string>& trace, std::string name, int slices, float wait)
        : trace_(trace), name_(std::move(name)), slices_(slices), wait_(wait) {}
    std::optional<float> Resume() override {
        trace_.push_back(name_ + std::to_string(++done_));
        if (done_ >= slices_) return std::nullopt;
        return wait_;
    }

private:
    std::vector<std::string>& trace_;
    std::string name_;
    int slices_;
    float wait_;
    int done_ = 0;
};

TEST(SimulatedFrameScheduler, RunsTheFirstSliceAtOnceThenOneSlicePerFrameAfterEachWait) {
    SimulatedFrameScheduler loop;
    std::vector<std::string> trace;
    loop.StartTask(std::make_unique<CountingTask>(trace, "a", 3, 0.001f));
    EXPECT_EQ(trace, std::vector<std::string>{"a1"});
    EXPECT_EQ(loop.TaskCount(), 1u);

    loop.AdvanceFrame(0.0004f);  // the wait has not passed yet
    EXPECT_EQ(trace.size(), 1u);
    loop.AdvanceFrame(0.0008f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "a2"}));
    loop.AdvanceFrame(1.0f);  // a long frame still runs one slice only
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(loop.TaskCount(), 0u);
    EXPECT_EQ(loop.SlicesRun(), 3);
}

TEST(SimulatedFrameScheduler, ATaskFinishingInItsFirstSliceIsNotKept) {
    SimulatedFrameScheduler loop;
    std::vector<std::string> trace;
    loop.StartTask(std::make_unique<CountingTask>(trace, "a", 1, 0.0f));
    EXPECT_EQ(loop.TaskCount(), 0u);
    loop.AdvanceFrame(0.1f);
    EXPECT_EQ(trace.size(), 1u);
}

TEST(SimulatedFrameScheduler, DelayedCallsRunWhenDueEarliestFirstAndNeverInTheFrameThatAskedForThem) {
    SimulatedFrameScheduler loop;
    std::vector<std::string> trace;
    loop.CallAfter("late", 0.5f, [&] { trace.push_back("late"); });
    loop.CallAfter("early", 0.2f, [&] {
        trace.push_back("early");
        // Asked for during a frame with no delay: runs in the next frame.
        loop.CallAfter("follow", 0.0f, [&] { trace.push_back("follow"); });
    });
    loop.CallAfter("tie", 0.2f, [&] { trace.push_back("tie"); });
    EXPECT_EQ(loop.PendingCallNames(), (std::vector<std::string>{"early", "tie", "late"}));
    EXPECT_NEAR(loop.SecondsUntil("late"), 0.5, 1e-6);
    EXPECT_LT(loop.SecondsUntil("missing"), 0.0);

    loop.AdvanceFrame(0.1f);
    EXPECT_TRUE(trace.empty());
    loop.AdvanceFrame(0.15f);
    EXPECT_EQ(trace, (std::vector<std::string>{"early", "tie"}));
    loop.AdvanceFrame(0.01f);
    EXPECT_EQ(trace, (std::vector<std::string>{"early", "tie", "follow"}));
    EXPECT_EQ(loop.RunUntilIdle(0.1f, 100), 3);
    EXPECT_EQ(trace.back(), "late");
    EXPECT_TRUE(loop.PendingCallNames().empty());
}

TEST(SimulatedFrameScheduler, ATaskStartedByADelayedCallResumesInALaterFrame) {
    SimulatedFrameScheduler loop;
    std::vector<std::string> trace;
    loop.CallAfter("start", 0.0f,
                   [&] { loop.StartTask(std::make_unique<CountingTask>(trace, "t", 2, 0.0f)); });
    loop.AdvanceFrame(0.016f);
    EXPECT_EQ(trace, std::vector<std::string>{"t1"});
    loop.AdvanceFrame(0.016f);
    EXPECT_EQ(trace, (std::vector<std::string>{"t1", "t2"}));
}

TEST(SimulatedFrameScheduler, RunTasksStopsAtTheFrameLimit) {
    SimulatedFrameScheduler loop;
    std::vector<std::string> trace;
    loop.StartTask(std::make_unique<CountingTask>(trace, "a", 100, 0.0f));
    EXPECT_EQ(loop.RunTasks(0.016f, 10), 10);
    EXPECT_EQ(trace.size(), 11u);
    EXPECT_EQ(loop.TaskCount(), 1u);
}

}  // namespace
}  // namespace turfswap
