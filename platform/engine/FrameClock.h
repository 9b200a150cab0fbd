// The frame clock: the scaled and unscaled time steps of the current frame,
// the time scale, total times and the fixed-rate steps owed this frame.
#pragma once

namespace turfswap {

class FrameClock {
public:
    float timeScale = 1;           // scales deltaTime, not unscaledDeltaTime
    float fixedDeltaTime = 0.02f;  // seconds per fixed-rate step
    float maxDeltaTime = 0.1f;     // longer frames (a stall, a debugger) count as this long

    // Starts a frame that lasted dt seconds of real (or simulated) time.
    void Advance(float dt);
    // Takes one owed fixed-rate step; false when none is owed.
    bool TakeFixedStep();

    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double Time() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }
    long FrameCount() const { return frameCount_; }

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedOwed_ = 0;
    long frameCount_ = 0;
};

}  // namespace turfswap
