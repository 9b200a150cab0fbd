#include "view/ExplodeEffect.h"

#include "platform/engine/SceneObject.h"
#include "view/BlockVisual.h"
#include "view/EffectSteps.h"

namespace turfswap {

ExplodeEffect::ExplodeEffect(SceneObject& object, const Curve& curve, Vec2 scale, BlockVisual* target,
                             bool big, Vec2 throwVelocity, float spin)
    : explodeCurve(curve),
      defScale(scale),
      isBig(big),
      velocity(throwVelocity),
      torque(spin),
      targetBlock(target),
      startPos(object.WorldPosition()),
      startScale(scale),
      object_(object) {
    object_.scale = scale;
}

ExplodeEffect::Step ExplodeEffect::Update(const Frame& frame) {
    if (frame.paused) return Step::Flying;
    const float dt = frame.dt;
    Step step = Step::Flying;
    if (!spawnedFlash) {
        spawnedFlash = true;
        step = Step::Flash;
    }
    explodeTime += dt * frame.speed * (isBig ? kBigSpeed : 1);
    // The special may have gone off since: then the piece is thrown like any other.
    if (targetBlock && targetBlock->specialType > 0) {
        startPos = startPos + Vec2{-kDrift * dt, kDrift * dt};
        const float t = explodeTime / kFlightEnd;
        object_.SetWorldPosition(Lerp(startPos, targetBlock->Object().WorldPosition(), t));
        object_.scale = startScale * StepSize(1 + explodeCurve.Evaluate(t));
        if (explodeTime > kFlightEnd) return Step::Arrived;
    } else {
        object_.SetWorldPosition(object_.WorldPosition() + velocity * (dt * kThrow));
        turned_ += torque * dt * kSpin;
        object_.rotation = StepAngle(turned_);
    }
    velocity.y -= kGravity * dt;
    if (explodeTime > kLife) return Step::Gone;
    // A thrown piece that fell out of sight is done: it would only be drawn off screen.
    if (!targetBlock && velocity.y < 0 && object_.WorldPosition().y < frame.floor) return Step::Gone;
    return step;
}

}  // namespace turfswap
