// The screen shake: it jolts the board's world along smooth noise, by an
// amount that builds up with every shake and eases back to rest; the board
// grows a little while it shakes.
#pragma once

#include "platform/engine/Math.h"

namespace turfswap {

class SceneObject;

class Shaker {
public:
    static Shaker* instance;

    static constexpr float kShakeDone = 0.01f;
    static constexpr float kGrow = 0.065f;
    // The board grows in steps of this much: every new size redraws all of its pictures.
    static constexpr float kGrowStep = 0.02f;
    static constexpr float kReach = 0.22f;
    static constexpr float kNoiseRange = 100;

    // Shakes `object` about its place at creation.
    explicit Shaker(SceneObject& object);
    ~Shaker();
    Shaker(const Shaker&) = delete;
    Shaker& operator=(const Shaker&) = delete;

    // Adds a shake of `magnitude` steps, starting on the noise at (noiseX, noiseY).
    void Shake(float magnitude, Vec2 noiseStart);
    // One frame of unscaled time.
    void Update(float dt);
    // Back to rest at once.
    void Stop();

    float roughness = 15;
    float oneMagnitude = 0.32f;
    float timeReduceSpeed = 4;
    Vec2 offsetVector;
    Vec2 startPoint;
    float shakeTime = 0;

private:
    SceneObject& object_;
    Vec2 rest_;
};

}  // namespace turfswap
