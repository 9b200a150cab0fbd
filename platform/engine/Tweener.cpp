/*
 * Runs timed changes by calling each tween's apply with eased progress once per Advance. Start,
 * MoveTo, ScaleTo and ColorTo all append to tweens_ through Add; Advance moves that list to
 * advancing_, steps it, runs the end calls and joins the survivors with whatever was started
 * meanwhile. Callbacks may therefore start or release tweens freely. DropDestroyed has to run
 * before a destroyed object is freed, because bound tweens still point to it.
 */
#include "platform/engine/Tweener.h"

#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace turfswap {

namespace {
constexpr float kBackOvershoot = 1.70158f;
}

float ApplyEase(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        // Overshoots before settling: the curve peaks near 1.1 at t of about 0.58 and returns to
        // 1, so an apply must accept values above 1.
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
        }
    }
    return t;
}

Registration Tweener::Start(float duration, Ease ease, Apply apply, std::function<void()> done,
                            SceneObject* bound, bool unscaled) {
    int id = Add(duration, ease, std::move(apply), std::move(done), bound, unscaled);
    // The handle keeps the id and no pointer, since tweens move between lists.
    return Registration(lifetime_, [this, id] { Release(id); });
}

int Tweener::Add(float duration, Ease ease, Apply apply, std::function<void()> done, SceneObject* bound,
                 bool unscaled) {
    int id = nextId_++;
    // A duration of zero or less is stored as 0 and finishes at its first Advance.
    tweens_.push_back(
        {id, std::max(duration, 0.0f), 0, ease, std::move(apply), std::move(done), bound, unscaled});
    return id;
}

void Tweener::MoveTo(SceneObject& o, Vec2 target, float duration, Ease ease) {
    Vec2 from = o.AnimatedPosition();
    Add(
        duration, ease, [&o, from, target](float t) { o.AnimatedPosition() = Lerp(from, target, t); }, {}, &o,
        false);
}

void Tweener::ScaleTo(SceneObject& o, Vec2 target, float duration, Ease ease) {
    Vec2 from = o.scale;
    Add(
        duration, ease, [&o, from, target](float t) { o.scale = Lerp(from, target, t); }, {}, &o, false);
}

void Tweener::ColorTo(SceneObject& o, Color target, float duration, Ease ease) {
    // The start colour is that of the first tintable component; others with a different colour
    // jump to it on the first step.
    Color from = target;
    for (auto& c : o.Components())
        if (Color* tint = c->TintColor()) {
            from = *tint;
            break;
        }
    Add(
        duration, ease,
        [&o, from, target](float t) {
            for (auto& c : o.Components())
                if (Color* tint = c->TintColor()) *tint = Lerp(from, target, t);
        },
        {}, &o, false);
}

void Tweener::Release(int id) {
    std::erase_if(tweens_, [id](const Tween& t) { return t.id == id; });
    // A tween being advanced is only marked: the advance is walking the list.
    for (auto& t : advancing_)
        if (t.id == id) t.released = true;
}

void Tweener::DropDestroyed() {
    std::erase_if(tweens_, [](const Tween& t) { return t.bound && t.bound->Destroyed(); });
}

void Tweener::Advance(float dt, float unscaledDt) {
    // Tweens started meanwhile (by an apply or an ending tween) begin next frame.
    advancing_ = std::move(tweens_);
    // A moved-from vector has no guaranteed content, and apply calls may add to this one during
    // the loop.
    tweens_.clear();
    for (auto& t : advancing_) {
        // Checked for each tween, because an earlier apply in this same pass may have released it
        // or destroyed its object.
        if (t.released || (t.bound && t.bound->Destroyed())) continue;
        t.elapsed += t.unscaled ? unscaledDt : dt;
        float progress = t.duration <= 0 ? 1 : t.elapsed / t.duration;
        t.apply(ApplyEase(t.ease, progress));
        t.ended = progress >= 1;
    }
    // The ends run once every tween has moved; one may release another.
    for (auto& t : advancing_)
        if (t.ended && !t.released && t.done) std::exchange(t.done, {})();
    // Erasing tweens destroys their callbacks and whatever those captured. Doing it in a local
    // list leaves advancing_ empty should that lead back into Release.
    std::vector<Tween> running = std::move(advancing_);
    advancing_.clear();
    std::erase_if(running,
                  [](const Tween& t) { return t.ended || t.released || (t.bound && t.bound->Destroyed()); });
    // Tweens started during the pass go behind the older ones, which keeps the order of starting.
    for (auto& t : tweens_) running.push_back(std::move(t));
    tweens_ = std::move(running);
}

}  // namespace turfswap
