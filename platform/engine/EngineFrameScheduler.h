// The computer opponent's frame loop on the engine. A task's first slice runs
// at once; later slices run from an engine routine, one slice of a task per
// frame at most, each once its wait has passed on the engine's unscaled
// clock, so a slowed or stopped game (Clock().timeScale) does not slow the
// computer's thinking. All the slices of one frame share a time budget (the
// search's 1 ms): once the slices run so far have spent it, the tasks still
// due wait for the next frame, where the longest waiting go first. Delayed
// calls are the engine's unscaled calls. The scheduler owns its tasks, its
// routine and the handles of its calls, so destroying it (or the engine)
// ends every task and drops every call.
#pragma once

#include "opponent/FrameScheduler.h"
#include "platform/engine/Registration.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace turfswap {

class Engine;

class EngineFrameScheduler : public FrameScheduler {
public:
    // The computer's share of a frame, in seconds.
    static constexpr double kFrameBudgetSeconds = 0.001;
    // Reads the seconds a slice takes (any origin); a steady clock when none is given.
    using Stopwatch = std::function<double()>;

    explicit EngineFrameScheduler(Engine& engine, double frameBudgetSeconds = kFrameBudgetSeconds,
                                  Stopwatch stopwatch = {});
    EngineFrameScheduler(const EngineFrameScheduler&) = delete;
    EngineFrameScheduler& operator=(const EngineFrameScheduler&) = delete;

    void StartTask(std::unique_ptr<FrameTask> task) override;
    void CallAfter(std::string_view name, float seconds, std::function<void()> call) override;

    // Tasks still running.
    size_t TaskCount() const { return slots_.size(); }
    // Delayed calls still waiting.
    size_t PendingCalls() const { return calls_.size(); }
    // The seconds the slices of frame `frame` took (a first slice started in it included);
    // 0 for a frame that ran none. Only the latest frame that ran slices is kept.
    double SliceSeconds(long frame) const { return frame == budgetFrame_ ? spent_ : 0; }

private:
    struct Slot {
        std::unique_ptr<FrameTask> task;
        long lastFrame = 0;   // the frame of its last slice: the next one runs in a later frame
        long lastSlice = 0;   // the number of its last slice over all tasks: the oldest goes first
        double resumeAt = 0;  // unscaled time of the next slice
    };
    // Runs the due slices frame after frame while any task is left.
    Routine Drive();
    // Runs this frame's due slices, longest waiting first, within the budget.
    void RunDueSlices();
    // Runs and times one slice; the wait it asks for, or none when the task is done.
    std::optional<float> RunSlice(Slot& slot);
    // Starts a new frame's budget when the engine has moved on a frame.
    void Budget();

    Engine& engine_;
    double frameBudget_;
    Stopwatch stopwatch_;
    long budgetFrame_ = -1;
    double spent_ = 0;  // seconds of slices in budgetFrame_
    long slices_ = 0;   // slices run so far, over all tasks
    bool driving_ = false;
    int nextCall_ = 0;
    // Last, so they are released first: no routine or call outlives its owner.
    std::list<Slot> slots_;
    Registration driver_;
    std::map<int, Registration> calls_;
};

}  // namespace turfswap
