/*
 * Keeps each task in a list slot from its first slice until Resume returns no wait. StartTask runs
 * that first slice itself and, if the task goes on, makes sure one Drive routine is running; Drive
 * then calls RunDueSlices once a frame and ends when the list is empty. Both paths go through
 * RunSlice, which charges the time to the frame's shared budget.
 */
#include "platform/engine/EngineFrameScheduler.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace turfswap {

EngineFrameScheduler::EngineFrameScheduler(Engine& engine, double frameBudgetSeconds, Stopwatch stopwatch)
    : engine_(engine), frameBudget_(frameBudgetSeconds), stopwatch_(std::move(stopwatch)) {
    if (!stopwatch_)
        stopwatch_ = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
}

void EngineFrameScheduler::StartTask(std::unique_ptr<FrameTask> task) {
    if (!task) return;
    // In a list, this iterator stays valid while the slice adds or other tasks lose slots.
    auto slot = slots_.emplace(slots_.end());
    slot->task = std::move(task);
    // The slice may start tasks of its own, which go after this one.
    if (!RunSlice(*slot)) {
        slots_.erase(slot);
        return;
    }
    // Tested after the slice, because a task started within it may already have set the routine
    // going.
    if (!driving_) {
        driving_ = true;
        driver_ = engine_.StartRoutine(Drive());
    }
}

Routine EngineFrameScheduler::Drive() {
    while (!slots_.empty()) {
        RunDueSlices();
        co_await NextFrame{};
    }
    driving_ = false;
}

void EngineFrameScheduler::RunDueSlices() {
    const FrameClock& clock = engine_.Clock();
    std::vector<std::list<Slot>::iterator> due;
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
        if (it->lastFrame < clock.FrameCount() && it->resumeAt <= clock.UnscaledTime()) due.push_back(it);
    // Those whose last slice is oldest have waited longest.
    std::sort(due.begin(), due.end(), [](auto a, auto b) { return a->lastSlice < b->lastSlice; });
    // Clears an earlier frame's spending before the test below; otherwise a used-up budget would
    // break the loop before RunSlice got to reset it.
    Budget();
    for (auto it : due) {
        // Tested between slices, so a running slice is not cut short: with a budget of 0.001 and
        // slices of 0.0006, two run (0.0012 in all) and the third waits.
        if (spent_ >= frameBudget_) break;
        if (!RunSlice(*it)) slots_.erase(it);
    }
}

void EngineFrameScheduler::Budget() {
    long frame = engine_.Clock().FrameCount();
    if (frame == budgetFrame_) return;
    budgetFrame_ = frame;
    spent_ = 0;
}

std::optional<float> EngineFrameScheduler::RunSlice(Slot& slot) {
    Budget();
    double start = stopwatch_();
    std::optional<float> wait = slot.task->Resume();
    spent_ += stopwatch_() - start;
    slot.lastFrame = engine_.Clock().FrameCount();
    slot.lastSlice = ++slices_;
    // A negative wait counts as zero; lastFrame still holds the next slice back to a later frame.
    if (wait) slot.resumeAt = engine_.Clock().UnscaledTime() + std::max(0.0f, *wait);
    return wait;
}

void EngineFrameScheduler::CallAfter(std::string_view name, float seconds, std::function<void()> call) {
    if (!call) return;
    int id = nextCall_++;
    // The map keeps the handle under its id, since releasing it would drop the pending call.
    calls_[id] =
        engine_.InvokeUnscaled(std::string(name), seconds, [this, id, call = std::move(call)]() mutable {
            // The handle goes before the call runs: the call may end this scheduler.
            std::function<void()> run = std::move(call);
            calls_.erase(id);
            run();
        });
}

}  // namespace turfswap
