#include "view/SoloFinger.h"

#include "platform/engine/SceneObject.h"
#include "view/BlockManager.h"

#include <cmath>

namespace turfswap {

namespace {
constexpr float kGrowth = 6.3f;  // the hand grows to full size at this factor per second
constexpr float kHintSpeed = 2;  // a hint's swing
constexpr float kHintSwing = 0.5f;
constexpr float kOpponentSpeed = 1.45f;  // an opponent's swipe: reaches the target at 1
constexpr float kOpponentEnd = 1.2f;     // and goes a little after
}  // namespace

SoloFinger::SoloFinger(BlockManager& view, SceneObject& object, bool tutorial)
    : defScale(object.scale), tutorial(tutorial), view_(view), object_(object) {}

void SoloFinger::Update(float dt) {
    if (done_) return;
    object_.scale = Lerp(object_.scale, defScale, kGrowth * dt);
    const Vec2 way = endPos - startPos;
    if (tutorial) {
        liveTime += kHintSpeed * dt;
        object_.position = startPos + way * (1 - kHintSwing * std::sin(liveTime));
    } else {
        liveTime += kOpponentSpeed * dt;
        object_.position = startPos + way * liveTime;
    }
    if (liveTime > 1 && !moveMade) {
        view_.waitForFinger = false;
        moveMade = true;
    }
    if (!tutorial && liveTime > kOpponentEnd) {
        view_.GetEngine().Log("deleting finger...");
        done_ = true;
    }
}

}  // namespace turfswap
