// The bound on a whole run: once --seconds have passed, the watchdog stops
// what the run started (its `stop`, from the watchdog's thread), says so and
// ends the program with status 3. A run that finishes in time ends it first.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <thread>

#include <unistd.h>

namespace turfswap::load {

class Watchdog {
public:
    Watchdog(int seconds, std::function<void()> stop)
        : thread_([this, seconds, stop = std::move(stop)] {
              for (int i = 0; i < seconds * 10 && !over_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (over_) return;
              std::cerr << "turfswap-load: stopped after " << seconds << " s (--seconds)\n";
              stop();
              std::fflush(nullptr);
              _exit(3);
          }) {}
    // The run finished in time.
    ~Watchdog() { End(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The run is over: the watchdog stops watching (at once, or within a tenth of a second).
    void End() {
        over_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> over_{false};
    std::thread thread_;
};

}  // namespace turfswap::load
