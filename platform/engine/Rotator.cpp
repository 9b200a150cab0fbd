#include "platform/engine/Rotator.h"

#include "platform/engine/Engine.h"

#include <cmath>

namespace turfswap {

void Rotator::Update(Engine& engine) {
    const float dt = unscaledTime ? engine.Clock().UnscaledDeltaTime() : engine.Clock().DeltaTime();
    // Angles grow anticlockwise on screen; kept within one turn so they never lose precision.
    SceneObject& o = Owner();
    o.rotation = std::fmod(o.rotation - turnsPerSecond * 360 * dt, 360.0f);
}

}  // namespace turfswap
