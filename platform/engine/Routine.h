// Work that spans frames, written as a coroutine: `co_await NextFrame{}` waits
// one frame, `co_await WaitSeconds{s}` waits game time and
// `co_await WaitUnscaledSeconds{s}` waits real time, whatever the time scale.
// The Scheduler runs routines after the frame's updates (scene loading, the
// computer's search).
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace turfswap {

// Waits until the next frame.
struct NextFrame {};
// Waits the given number of seconds of game time.
struct WaitSeconds {
    float seconds = 0;
};
// Waits the given number of seconds of unscaled time (Clock().timeScale is ignored).
struct WaitUnscaledSeconds {
    float seconds = 0;
};

class Routine {
public:
    struct promise_type {
        float wait = 0;         // seconds left before the next resume
        bool unscaled = false;  // whether the wait counts unscaled time
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        std::suspend_always await_transform(NextFrame) {
            wait = 0;
            unscaled = false;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds w) {
            wait = w.seconds;
            unscaled = false;
            return {};
        }
        std::suspend_always await_transform(WaitUnscaledSeconds w) {
            wait = w.seconds;
            unscaled = true;
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // True once the routine has run to its end (or was never started).
    bool Done() const { return !handle_ || handle_.done(); }
    // Counts down the wait by the frame's game time (dt) or unscaled time,
    // whichever it waits on, and resumes when it is over; returns Done().
    bool Step(float dt, float unscaledDt) {
        if (Done()) return true;
        auto& p = handle_.promise();
        p.wait -= p.unscaled ? unscaledDt : dt;
        if (p.wait <= 0) handle_.resume();
        return Done();
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace turfswap
