// Tweens: a value eased from a start to an end over a duration, applied every
// frame, optionally bound to an object so that it stops when the object is
// destroyed. Helpers move, scale and tint scene objects.
#pragma once

#include "platform/engine/Math.h"

#include <functional>
#include <vector>

namespace turfswap {

class SceneObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

// Maps 0..1 progress through an easing curve.
float ApplyEase(Ease ease, float t);

class Tweener {
public:
    using Apply = std::function<void(float eased)>;
    // Starts a tween; apply gets the eased progress 0..1 every frame, done once at the end.
    int Start(float duration, Ease ease, Apply apply, std::function<void()> done = {},
              SceneObject* bound = nullptr, bool unscaled = false);
    // Moves an object's (anchored) position to a target.
    int MoveTo(SceneObject& object, Vec2 target, float duration, Ease ease = Ease::OutQuad);
    // Scales an object to a target.
    int ScaleTo(SceneObject& object, Vec2 target, float duration, Ease ease = Ease::OutQuad);
    // Tints every tintable component of an object to a colour.
    int ColorTo(SceneObject& object, Color target, float duration, Ease ease = Ease::Linear);
    // Stops a tween without calling its end.
    void Stop(int id);
    // Number of running tweens.
    size_t Running() const { return tweens_.size(); }
    // Drops tweens bound to destroyed objects (before those objects are freed).
    void DropDestroyed();
    // Advances every tween.
    void Advance(float dt, float unscaledDt);

private:
    struct Tween {
        int id;
        float duration, elapsed;
        Ease ease;
        Apply apply;
        std::function<void()> done;
        SceneObject* bound;
        bool unscaled;
    };
    std::vector<Tween> tweens_;
    int nextId_ = 1;
};

}  // namespace turfswap
