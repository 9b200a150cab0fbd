/*
 * Turns a decaying shake amount into a position and scale for one object. Shake raises the amount,
 * Update eases it toward zero and writes the pose, and Stop zeroes it.
 */
#include "view/Shaker.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <cmath>

namespace turfswap {

Shaker* Shaker::instance = nullptr;

Shaker::Shaker(SceneObject& object) : object_(object), rest_(object.position) {
    if (!instance) instance = this;
}

Shaker::~Shaker() {
    if (instance == this) instance = nullptr;
}

void Shaker::Shake(float magnitude, Vec2 noiseStart) {
    shakeTime += oneMagnitude * magnitude;
    startPoint = noiseStart;
}

void Shaker::Update(float dt) {
    shakeTime = Lerp(shakeTime, 0.0f, timeReduceSpeed * dt);
    if (shakeTime > kShakeDone) {
        const float along = shakeTime * roughness;
        offsetVector =
            Vec2{Engine::PerlinNoise(startPoint.x + along, 0), Engine::PerlinNoise(0, startPoint.y + along)} *
            shakeTime;
        // Rounded to whole steps: an offset length of 0.5 gives 0.0325 / 0.02 = 1.625, which
        // rounds to 2, so the scale is 1.04.
        const float grow = 1 + std::round(kGrow * offsetVector.Length() / kGrowStep) * kGrowStep;
        object_.scale = {grow, grow};
        object_.position = rest_ + offsetVector * kReach;
    } else {
        offsetVector = {0, 0};
        object_.scale = {1, 1};
        object_.position = rest_;
    }
}

void Shaker::Stop() {
    shakeTime = 0;
    // With the amount at zero this takes the resting branch.
    Update(0);
}

}  // namespace turfswap
