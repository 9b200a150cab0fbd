// A controller's per-frame hooks. The engine calls FixedUpdate at the fixed
// rate (input), Update once per frame in ascending order (controllers first,
// the board's playback driver last with Engine::kLastOrder) and LateUpdate
// after animations.
#pragma once

namespace turfswap {

class Engine;

class Behaviour {
public:
    virtual ~Behaviour() = default;
    // Zero or more times per frame, at the fixed rate.
    virtual void FixedUpdate(Engine&) {}
    // Once per frame.
    virtual void Update(Engine&) {}
    // Once per frame after animations, tweens and delayed calls.
    virtual void LateUpdate(Engine&) {}
};

}  // namespace turfswap
