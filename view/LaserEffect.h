// A colour block's laser: a burst at the block that shoots one beam out to
// every block of its colour. The beams' heads run out during the first half
// of the shot and their backs follow during the second, so each beam ends
// as a flash at its target; the laser goes after its life.
#pragma once

#include "platform/engine/Math.h"

#include <vector>

namespace turfswap {

class Scene;
class SceneObject;
class SpriteRenderer;

class LaserEffect {
public:
    static constexpr float kShotSpeed = 3.75f;  // shot progress per second
    static constexpr float kBurstFade = 0.6f;   // seconds the burst at the block takes to fade

    // `object` is the laser at its block; the beams are copies of `beamTemplate`.
    LaserEffect(SceneObject& object, std::vector<Vec2> targets, float life, float singlesAt);

    // One frame of unscaled time; false once the laser is done (its object must go).
    bool Update(Scene& scene, float dt);
    // Makes one beam per target, turned towards it.
    void SpawnSingles(Scene& scene);
    SceneObject& Object() const { return object_; }

    static constexpr const char* kBeamTemplate = "Beam";
    std::vector<SceneObject*> singles;
    std::vector<Vec2> targetPositions;
    float animTime = 0;
    bool singlesSpawned = false;
    float liveTime = 0;

private:
    SceneObject& object_;
    SpriteRenderer* burst_;  // the laser's own picture
    float life_;
    float singlesAt_;
    std::vector<Vec2> beamScale_;  // each beam's scale as made (its height is kept)
};

}  // namespace turfswap
