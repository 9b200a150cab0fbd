// A trail behind a moving object: the positions it passed in the last
// `time` seconds, drawn as a strip that narrows and fades towards its tail.
#pragma once

#include "platform/engine/Drawable.h"

#include <deque>

namespace turfswap {

class TrailRenderer : public Drawable {
public:
    TrailRenderer() : Drawable("Effects") {}
    float time = 0.5f;        // seconds a point stays
    float startWidth = 0.3f;  // width at the object, local units of its space
    float endWidth = 0;       // width at the tail
    Color startColor;
    Color endColor{1, 1, 1, 0};
    float minDistance = 0.02f;  // the object must move this far to add a point

    std::unique_ptr<Component> Clone() const override;
    void Update(Engine& engine) override;
    void Draw(Renderer& r, const DrawPlacement& p) override;
    // Forgets the trail (after a jump).
    void Clear() { points_.clear(); }
    size_t Points() const { return points_.size(); }

private:
    struct Point {
        Vec2 position;
        float age;
    };
    std::deque<Point> points_;
};

}  // namespace turfswap
