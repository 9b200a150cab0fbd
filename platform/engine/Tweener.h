// Tweens: a value eased from a start to an end over a duration, applied every
// frame, optionally bound to an object so that it stops when the object is
// destroyed. A tween started with Start runs until it ends or its handle is
// released, and a released tween's done call never runs. The helpers that
// move, scale and tint scene objects give no handle: their tween belongs to
// the object, ends with it and calls nothing at its end.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Registration.h"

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
    // Starts a tween until it ends or the handle is released; apply gets the
    // eased progress 0..1 every frame, done once at the end.
    Registration Start(float duration, Ease ease, Apply apply, std::function<void()> done = {},
                       SceneObject* bound = nullptr, bool unscaled = false);
    // Moves an object's (anchored) position to a target.
    void MoveTo(SceneObject& object, Vec2 target, float duration, Ease ease = Ease::OutQuad);
    // Scales an object to a target.
    void ScaleTo(SceneObject& object, Vec2 target, float duration, Ease ease = Ease::OutQuad);
    // Tints every tintable component of an object to a colour.
    void ColorTo(SceneObject& object, Color target, float duration, Ease ease = Ease::Linear);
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
        bool ended = false;
        bool released = false;
    };
    int Add(float duration, Ease ease, Apply apply, std::function<void()> done, SceneObject* bound,
            bool unscaled);
    void Release(int id);
    std::vector<Tween> tweens_;
    std::vector<Tween> advancing_;  // the tweens an Advance is moving
    int nextId_ = 1;
    Registration::Lifetime lifetime_ = Registration::NewLifetime();
};

}  // namespace turfswap
