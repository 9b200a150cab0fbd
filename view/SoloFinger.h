// A hand that slides from one cell to its neighbour. A hint finger swings
// back and forth over a suggested move until the hints are cleared; an
// opponent's finger shows the opponent's swipe once, holds the playback of
// that move until it reaches the target cell, and then goes by itself.
#pragma once

#include "platform/engine/Math.h"
#include "rules/BoardTypes.h"

namespace turfswap {

class BlockManager;
class SceneObject;

class SoloFinger {
public:
    // Takes the hand object (a copy of the finger template); its scale is the full size.
    SoloFinger(BlockManager& view, SceneObject& object, bool tutorial);
    SoloFinger(const SoloFinger&) = delete;
    SoloFinger& operator=(const SoloFinger&) = delete;

    Move moveToBeMade{};  // the move shown
    Vec2 startPos;        // world positions the hand moves between
    Vec2 endPos;
    Vec2 defScale;          // the hand's full size
    float liveTime = 0;     // time value of the motion
    bool moveMade = false;  // the playback hold has been released
    bool tutorial;          // a hint finger

    // One frame of motion, dt the unscaled frame time.
    void Update(float dt);
    SceneObject& Object() const { return object_; }
    // The finger has finished and its object is to go.
    bool Done() const { return done_; }

private:
    BlockManager& view_;
    SceneObject& object_;
    bool done_ = false;
};

}  // namespace turfswap
