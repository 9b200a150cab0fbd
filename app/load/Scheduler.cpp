/*
 * Keeps delayed work in a map ordered by due time and runs it, one piece after another, on a
 * single thread that sleeps until the earliest is due or something new arrives.
 */
#include "app/load/Scheduler.h"

namespace turfswap::load {

Scheduler::Scheduler() : thread_([this] { Run(); }) {}

Scheduler::~Scheduler() {
    {
        std::lock_guard l(m_);
        stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
}

void Scheduler::After(std::chrono::milliseconds delay, std::function<void()> work) {
    {
        std::lock_guard l(m_);
        due_.emplace(Clock::now() + delay, std::move(work));
    }
    cv_.notify_one();
}

void Scheduler::Run() {
    std::unique_lock l(m_);
    while (!stop_) {
        if (due_.empty()) {
            cv_.wait(l);
            continue;
        }
        auto first = due_.begin();
        if (first->first > Clock::now()) {
            cv_.wait_until(l, first->first);
            continue;
        }
        auto work = std::move(first->second);
        due_.erase(first);
        // Unlocked while the work runs, so that it may call After itself.
        l.unlock();
        work();
        l.lock();
    }
}

}  // namespace turfswap::load
