// How work that spans frames reaches the game's frame loop. The computer's
// search is a task that runs one slice per frame and then asks to wait;
// the move it picks and the hints it shows are delayed calls of the computer
// player's own operations by name. The frame loop of the platform layer
// implements this; tests and the command-line tools drive SimulatedFrameScheduler.
// Everything runs on the main thread: a slice or a call never overlaps
// another one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace turfswap {

// One piece of work spread over frames, resumed by the frame loop.
class FrameTask {
public:
    virtual ~FrameTask() = default;
    // Runs one slice. Returns the seconds to wait before the next slice, or
    // nothing when the task has finished.
    virtual std::optional<float> Resume() = 0;
};

// The frame loop as the computer opponent sees it.
class FrameScheduler {
public:
    virtual ~FrameScheduler() = default;
    // Runs the task's first slice at once (like a detached task running up
    // to its first wait), then resumes it in later frames, one slice per frame
    // at most, each time its wait has passed, until it finishes.
    virtual void StartTask(std::unique_ptr<FrameTask> task) = 0;
    // Calls `call` once after `seconds` of unscaled time, in a later frame.
    // `name` names the operation for logs and tests. Such a call is never
    // cancelled: the operation checks the game state itself when it runs.
    virtual void CallAfter(std::string_view name, float seconds, std::function<void()> call) = 0;
};

}  // namespace turfswap
