// A frame loop with a simulated clock: time moves only when the owner calls
// AdvanceFrame. Tests use it to step the computer's search frame by frame,
// and the command-line tools use it to run a search or a whole match without
// a window. It reads no real clock.
#pragma once

#include "opponent/FrameScheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace turfswap {

class SimulatedFrameScheduler : public FrameScheduler {
public:
    void StartTask(std::unique_ptr<FrameTask> task) override;
    void CallAfter(std::string_view name, float seconds, std::function<void()> call) override;

    // One frame: the clock moves by `seconds`, then the delayed calls that are
    // due run (earliest first, in the order they were asked for), then every
    // task whose wait has passed runs one slice. Work started or asked for
    // during the frame waits for a later frame.
    void AdvanceFrame(float seconds);
    // Runs frames of `frameSeconds` until no task and no delayed call is
    // left, at most `maxFrames` frames. Returns the frames run.
    int64_t RunUntilIdle(float frameSeconds, int64_t maxFrames);
    // Runs frames of `frameSeconds` until no task is left (delayed calls
    // may remain), at most `maxFrames` frames. Returns the frames run.
    int64_t RunTasks(float frameSeconds, int64_t maxFrames);

    // Simulated seconds since creation.
    double Now() const { return now_; }
    // Tasks still running.
    size_t TaskCount() const { return tasks_.size(); }
    // Names of the delayed calls still waiting, earliest first.
    std::vector<std::string> PendingCallNames() const;
    // Seconds until the named call runs (the first one of that name), or a negative value when none waits.
    double SecondsUntil(std::string_view name) const;
    // Slices run so far, over all tasks.
    int64_t SlicesRun() const { return slicesRun_; }

private:
    struct Running {
        std::unique_ptr<FrameTask> task;
        double resumeAt;
        int64_t startedInFrame;
    };
    struct Pending {
        std::string name;
        double dueAt;
        int64_t order;
        int64_t askedInFrame;
        std::function<void()> call;
    };

    // Adds a task after its slice asked to wait, or drops it when finished.
    void Keep(std::unique_ptr<FrameTask> task, std::optional<float> wait);

    double now_ = 0.0;
    int64_t frame_ = 0;
    int64_t nextOrder_ = 0;
    int64_t slicesRun_ = 0;
    std::vector<Running> tasks_;
    std::vector<Pending> pending_;
};

}  // namespace turfswap
