// The load tool's clock: latency stamps in nanoseconds, and the polling wait
// with which the drivers wait for the network threads to finish a step.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace turfswap::load {

using Clock = std::chrono::steady_clock;

// How often a waiting driver looks again.
constexpr auto kPoll = std::chrono::milliseconds(2);

// Now on the steady clock, in nanoseconds.
inline std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Returns once `done` holds, looking every kPoll.
inline void WaitUntil(const std::function<bool()>& done) {
    while (!done()) std::this_thread::sleep_for(kPoll);
}

}  // namespace turfswap::load
