/*
 * Clamps each frame's real time, scales it, and banks the scaled time until TakeFixedStep pays it
 * out in equal steps.
 */
#include "platform/engine/FrameClock.h"

#include <algorithm>

namespace turfswap {

void FrameClock::Advance(float dt) {
    unscaledDeltaTime_ = std::clamp(dt, 0.0f, maxDeltaTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
    fixedOwed_ += deltaTime_;
    ++frameCount_;
}

bool FrameClock::TakeFixedStep() {
    // With steps of 0.02 s, a 0.05 s frame at scale 1 pays two and carries 0.01 s over.
    if (fixedDeltaTime <= 0 || fixedOwed_ < fixedDeltaTime) return false;
    fixedOwed_ -= fixedDeltaTime;
    return true;
}

}  // namespace turfswap
