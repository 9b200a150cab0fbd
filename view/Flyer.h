// A flyer: an exploded block or a coloured tile on its way to its counter on
// the in-match interface. It swings out away from the counter, is pulled in
// as its time reaches 1, turns and changes size along the block's curves, and
// draws a trail in its player's colour (a block flyer has none).
#pragma once

#include "platform/engine/Curve.h"
#include "platform/engine/Math.h"

#include <cstdint>

namespace turfswap {

class SceneObject;
class TrailRenderer;

class Flyer {
public:
    static constexpr float kSwingOut = 8.5f;    // how hard the start is pushed away, per second
    static constexpr float kTurn = 270;         // degrees over the swing curve
    static constexpr float kTrailWidth = 0.2f;  // the trail's width against the flyer's size

    // `swinger` is the unit vector the flyer swings out along; `trail` none for a block flyer.
    Flyer(SceneObject& object, TrailRenderer* trail, const Curve& swingCurve, const Curve& sizeCurve,
          Vec2 defScale, Vec2 start, Vec2 end, Vec2 swinger, float speed, int32_t tileType);

    // One frame of unscaled time; true once the flyer has arrived (its object must go).
    bool Update(float dt);
    SceneObject& Object() const { return object_; }

    const Curve& swingCurve;
    const Curve& sizeCurve;
    Vec2 defScale;
    Vec2 startPos;
    Vec2 endPos;
    float liveTime = 0;
    Vec2 swingerVector;
    float speed;
    bool blackTile;  // carries a grey tile
    int32_t tileType;

private:
    SceneObject& object_;
    TrailRenderer* trail_;
};

}  // namespace turfswap
