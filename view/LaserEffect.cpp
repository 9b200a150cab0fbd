/*
 * Runs a burst that fades while beams shoot from it to the target points. Update counts the time,
 * calls SpawnSingles once when the delay is over, and from then on moves and stretches the beams
 * until the shot is complete. singles, beamScale_ and targetPositions share their indexes.
 */
#include "view/LaserEffect.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace turfswap {

LaserEffect::LaserEffect(SceneObject& object, std::vector<Vec2> targets, float life, float singlesAt)
    : targetPositions(std::move(targets)),
      object_(object),
      burst_(object.Get<SpriteRenderer>()),
      life_(life),
      singlesAt_(singlesAt) {}

void LaserEffect::SpawnSingles(Scene& scene) {
    singlesSpawned = true;
    const Vec2 from = object_.WorldPosition();
    for (const Vec2 target : targetPositions) {
        SceneObject* beam = scene.Instantiate(kBeamTemplate, object_);
        // Stopping here, rather than skipping one target, keeps beam i matched to target i.
        if (!beam) break;
        const Vec2 offset = target - from;
        beam->rotation = std::atan2(offset.y, offset.x) * 180 / std::numbers::pi_v<float>;
        beam->position = {0, 0};
        beamScale_.push_back(beam->scale);
        beam->scale = {0, beam->scale.y};
        singles.push_back(beam);
    }
}

bool LaserEffect::Update(Scene& scene, float dt) {
    liveTime += dt;
    if (burst_) burst_->color.a = 1 - Clamp01(liveTime / kBurstFade);
    if (!singlesSpawned && liveTime >= singlesAt_) SpawnSingles(scene);
    if (singlesSpawned && animTime < 1) {
        animTime = std::min(animTime + kShotSpeed * dt, 1.0f);
        const Vec2 from = object_.WorldPosition();
        // At 0.25 the beam covers the first half of the way, at 0.75 the second half, and at 1
        // head and tail meet and its length is 0.
        const float head = Clamp01(2 * animTime);
        const float tail = Clamp01(2 * animTime - 1);
        for (size_t i = 0; i < singles.size(); ++i) {
            const Vec2 offset = targetPositions[i] - from;
            const float length = offset.Length() * (head - tail);
            SceneObject& beam = *singles[i];
            // The beam's picture is centred: its middle sits between its back and its head.
            beam.position = offset * ((head + tail) / 2);
            // The scale is length over picture width: 6 over a width of 2 gives 3. A width of 0
            // counts as 1 to avoid dividing by it.
            const float width = beam.size.x > 0 ? beam.size.x : 1;
            beam.scale = {length / width, beamScale_[i].y};
        }
    }
    return liveTime < life_;
}

}  // namespace turfswap
