// One piece of an exploding block: the block's own picture that either flies
// into the special its combo formed (and bumps it on arrival) or is thrown up
// and spins away under gravity. A special's pieces are bigger and slower, and
// wait while the board pauses for the special's blast.
#pragma once

#include "platform/engine/Curve.h"
#include "platform/engine/Math.h"

namespace turfswap {

class BlockManager;
class BlockVisual;
class SceneObject;

class ExplodeEffect {
public:
    static constexpr float kFlightEnd = 1.25f;  // progress at which a piece reaches its special
    static constexpr float kLife = 5;           // progress at which a thrown piece is gone
    static constexpr float kBigSpeed = 0.6f;    // a special's pieces fly this much slower
    static constexpr float kDrift = 4;          // a flying piece's start drifts up and left, per second
    static constexpr float kThrow = 3;
    static constexpr float kSpin = 7;
    static constexpr float kGravity = 9;

    // What a piece needs each frame from around it.
    struct Frame {
        float dt = 0;         // unscaled frame time
        bool paused = false;  // the board holds for a special's blast
        float speed = 1;      // the board's piece speed
        float floor = -1e9f;  // world height below which a falling piece is out of sight
    };
    // What a frame asks of the layer.
    enum class Step { Flying, Flash, Arrived, Gone };

    // `object` shows the piece at its start; velocity and torque are the piece's random throw.
    ExplodeEffect(SceneObject& object, const Curve& explodeCurve, Vec2 defScale, BlockVisual* targetBlock,
                  bool isBig, Vec2 velocity, float torque);

    // One frame. Flash: the first running frame, a flash goes at the piece; Arrived: it
    // reached its special (bump the block nearest to it); Gone: it is done either way.
    Step Update(const Frame& frame);
    SceneObject& Object() const { return object_; }
    bool Targeted() const { return targetBlock != nullptr; }

    const Curve& explodeCurve;
    Vec2 defScale;
    float explodeTime = 0;
    bool isBig;
    bool spawnedFlash = false;
    Vec2 velocity;
    float torque;
    BlockVisual* targetBlock;
    Vec2 startPos;
    Vec2 startScale;

private:
    SceneObject& object_;
    float turned_ = 0;  // the spin so far; the picture shows it in steps
};

}  // namespace turfswap
