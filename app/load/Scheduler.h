// Runs work at a later time on a thread of its own: the pace of the moves
// and of the echoes, so that traffic is spread in time as in real play.
// Used by the relay workers and the echo driver.
#pragma once

#include "app/load/LoadClock.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace turfswap::load {

class Scheduler {
public:
    // Starts the scheduler's thread.
    Scheduler();
    // Stops the thread; work not yet due is dropped.
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `work` on the scheduler's thread once `delay` has passed.
    void After(std::chrono::milliseconds delay, std::function<void()> work);

private:
    void Run();

    std::mutex m_;
    std::condition_variable cv_;
    std::multimap<Clock::time_point, std::function<void()>> due_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace turfswap::load
