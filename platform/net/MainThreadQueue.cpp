/*
 * Collects work under a lock and runs it outside the lock, so work that pushes more cannot
 * deadlock; that waits for the next Drain.
 */
#include "platform/net/MainThreadQueue.h"

namespace turfswap {

void MainThreadQueue::Push(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

int MainThreadQueue::Drain() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(mutex_);
        now.swap(pending_);
    }
    for (auto& work : now) work();
    return static_cast<int>(now.size());
}

}  // namespace turfswap
