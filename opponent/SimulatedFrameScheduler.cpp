/*
 * Keeps running tasks and delayed calls in two lists, each entry holding its due time and the
 * frame in which it was added. StartTask runs a first slice at once and Keep stores what remains,
 * while CallAfter only stores. AdvanceFrame moves the clock, then runs due calls before due tasks.
 * The frame stamp holds back work added during a frame even when its wait is zero, so a call that
 * keeps asking for itself cannot trap the frame in a loop.
 */
#include "opponent/SimulatedFrameScheduler.h"

#include <algorithm>

namespace turfswap {

void SimulatedFrameScheduler::StartTask(std::unique_ptr<FrameTask> task) {
    if (!task) return;
    ++slicesRun_;
    std::optional<float> wait = task->Resume();
    Keep(std::move(task), wait);
}

void SimulatedFrameScheduler::Keep(std::unique_ptr<FrameTask> task, std::optional<float> wait) {
    // No wait means the task has finished; it is destroyed here, as this function owns it.
    if (!wait) return;
    tasks_.push_back({std::move(task), now_ + std::max(0.0f, *wait), frame_});
}

void SimulatedFrameScheduler::CallAfter(std::string_view name, float seconds, std::function<void()> call) {
    pending_.push_back(
        {std::string(name), now_ + std::max(0.0f, seconds), nextOrder_++, frame_, std::move(call)});
}

void SimulatedFrameScheduler::AdvanceFrame(float seconds) {
    ++frame_;
    now_ += std::max(0.0f, seconds);

    // Delayed calls first, one at a time: a call may ask for new ones, which
    // belong to a later frame.
    for (;;) {
        // The search restarts after each call because a call may add to pending_, which
        // invalidates iterators.
        auto best = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->askedInFrame >= frame_ || it->dueAt > now_) continue;
            if (best == pending_.end() || it->dueAt < best->dueAt ||
                (it->dueAt == best->dueAt && it->order < best->order)) {
                best = it;
            }
        }
        if (best == pending_.end()) break;
        // The call is moved out and its entry erased before it runs, so it may safely grow the
        // list.
        std::function<void()> call = std::move(best->call);
        pending_.erase(best);
        if (call) call();
    }

    // Then one slice of every task that is due. Tasks started during
    // this frame run again in a later one.
    std::vector<std::unique_ptr<FrameTask>> due;
    // The stable partition keeps both groups in their stored order, so tasks due together resume
    // in a repeatable order.
    auto keepEnd = std::stable_partition(tasks_.begin(), tasks_.end(), [&](const Running& r) {
        return r.startedInFrame >= frame_ || r.resumeAt > now_;
    });
    // Due tasks leave tasks_ before any resumes, since a slice may start another task and so
    // change tasks_.
    for (auto it = keepEnd; it != tasks_.end(); ++it) due.push_back(std::move(it->task));
    tasks_.erase(keepEnd, tasks_.end());
    for (auto& task : due) {
        ++slicesRun_;
        std::optional<float> wait = task->Resume();
        Keep(std::move(task), wait);
    }
}

// The frame limit also ends runs whose work never drains, such as a task that always asks for
// another wait.
int64_t SimulatedFrameScheduler::RunUntilIdle(float frameSeconds, int64_t maxFrames) {
    int64_t frames = 0;
    while ((!tasks_.empty() || !pending_.empty()) && frames < maxFrames) {
        AdvanceFrame(frameSeconds);
        ++frames;
    }
    return frames;
}

int64_t SimulatedFrameScheduler::RunTasks(float frameSeconds, int64_t maxFrames) {
    int64_t frames = 0;
    while (!tasks_.empty() && frames < maxFrames) {
        AdvanceFrame(frameSeconds);
        ++frames;
    }
    return frames;
}

std::vector<std::string> SimulatedFrameScheduler::PendingCallNames() const {
    std::vector<const Pending*> sorted;
    for (const auto& p : pending_) sorted.push_back(&p);
    // The same order as in AdvanceFrame: due time, then order of asking.
    std::sort(sorted.begin(), sorted.end(), [](const Pending* a, const Pending* b) {
        return a->dueAt != b->dueAt ? a->dueAt < b->dueAt : a->order < b->order;
    });
    std::vector<std::string> names;
    for (const Pending* p : sorted) names.push_back(p->name);
    return names;
}

double SimulatedFrameScheduler::SecondsUntil(std::string_view name) const {
    double best = -1.0;
    for (const auto& p : pending_) {
        if (p.name != name) continue;
        double left = std::max(0.0, p.dueAt - now_);
        if (best < 0.0 || left < best) best = left;
    }
    return best;
}

}  // namespace turfswap
