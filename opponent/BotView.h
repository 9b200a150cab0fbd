// The board view and input as the computer opponent sees them: whether the
// view is still playing a move back, whether a finger or button is held, and
// the swiping finger that shows the computer's move or a hint. The view layer
// implements it; tests use a fake.
#pragma once

#include <array>
#include <cstdint>

namespace turfswap {

class BotView {
public:
    virtual ~BotView() = default;
    // The view still has recorded board states to play.
    virtual bool QueueExists() const = 0;
    // A touch or a mouse button is held down.
    virtual bool PointerHeld() const = 0;
    // Shows a finger swiping [startX, startY, endX, endY]; `helper` true marks a hint.
    virtual void SpawnSoloFinger(const std::array<int32_t, 4>& move, bool helper) = 0;
    // Plays the swipe sound.
    virtual void PlaySwipeSound() = 0;
};

}  // namespace turfswap
