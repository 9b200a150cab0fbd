#include "view/Flyer.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/TrailRenderer.h"
#include "view/BoardEffects.h"
#include "view/EffectSteps.h"

namespace turfswap {

Flyer::Flyer(SceneObject& object, TrailRenderer* trail, const Curve& swing, const Curve& size, Vec2 scale,
             Vec2 start, Vec2 end, Vec2 swinger, float flySpeed, int32_t kind)
    : swingCurve(swing),
      sizeCurve(size),
      defScale(scale),
      startPos(start),
      endPos(end),
      swingerVector(swinger),
      speed(flySpeed),
      blackTile(kind == BoardEffects::kGreyTileFlyer),
      tileType(kind),
      object_(object),
      trail_(trail) {
    object_.SetWorldPosition(start);
    object_.scale = defScale;
}

bool Flyer::Update(float dt) {
    liveTime += dt * speed;
    // The start is pushed away harder the longer the flyer flies, while the pull towards
    // the end grows with the same time: it swings out and comes back in.
    startPos = startPos + swingerVector * (liveTime * kSwingOut * dt);
    object_.SetWorldPosition(Lerp(startPos, endPos, Clamp01(liveTime)));
    object_.rotation = StepAngle(kTurn * swingCurve.Evaluate(liveTime));
    const float size = sizeCurve.Evaluate(liveTime);
    object_.scale = defScale * StepSize(size);
    if (trail_) {
        trail_->Owner().rotation = -object_.rotation;
        trail_->startWidth = kTrailWidth * size;
    }
    return liveTime > 1;
}

}  // namespace turfswap
