/*
 * Moves one clip at a time forward on the owning object, fires the events that playback passes and
 * poses the objects named by the clip's tracks. Update turns clock time into a step, advances
 * time_, hands the crossed span to FireEvents and ends with Sample. Play, also reached through
 * SetTrigger, restarts at time 0 with the same two helpers. Clips are looked up by name in the
 * owner's scene each time, and a false from FireEvents ends the frame through Stopped.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/Engine.h"

namespace turfswap {

namespace {
// Clips come from the scene the animated object belongs to.
const AnimationClip* ClipOf(Engine& engine, const SceneObject& owner, const std::string& name) {
    Scene* scene = engine.SceneOf(owner);
    return scene ? scene->Clip(name) : nullptr;
}

// Bounds the loop in Update when clips are shorter than the frame. A looping 0.1 s clip given a 1
// s step uses 0.8 s in eight hops, and the remaining 0.2 s is dropped.
constexpr int kMaxClipHops = 8;  // chained "next" clips followed within one frame
}  // namespace

std::unique_ptr<Component> Animator::Clone() const {
    auto copy = std::make_unique<Animator>(*this);
    // The copy keeps its settings but not its playback, so its own first Update starts
    // defaultClip. trackObjects_ needs no reset because Sample rewrites every entry before using
    // it.
    copy->current_.clear();
    copy->time_ = 0;
    copy->finished_ = false;
    copy->started_ = false;
    copy->trackClip_ = nullptr;
    copy->trackPaths_.clear();
    return copy;
}

bool Animator::Play(Engine& engine, const std::string& clip) {
    const AnimationClip* c = ClipOf(engine, Owner(), clip);
    if (!c) {
        engine.LogError("Animator of \"" + Owner().Path() + "\": no clip named \"" + clip + "\"");
        return false;
    }
    // Keeps the first Update from replacing this clip with defaultClip.
    started_ = true;
    current_ = clip;
    time_ = 0;
    finished_ = false;
    Sample(*c);
    // FireEvents leaves out its lower bound, so -1 is what lets events at time 0 fire.
    FireEvents(engine, *c, -1, 0);
    return true;
}

bool Animator::SetTrigger(Engine& engine, const std::string& trigger) {
    auto it = triggers.find(trigger);
    if (it == triggers.end()) {
        engine.LogError("Animator of \"" + Owner().Path() + "\": no trigger \"" + trigger + "\"");
        return false;
    }
    return Play(engine, it->second);
}

Animator::Hook Animator::OwnHook(std::string_view event) {
    if (event == "Destroyer.Destroy" || event == "Disabler.Destroy" || event == "Explosion.Destroy")
        return Hook::Destroy;
    if (event == "Destroyer.Disable" || event == "Disabler.Disable") return Hook::Disable;
    return Hook::None;
}

bool Animator::FireEvents(Engine& engine, const AnimationClip& clip, float from, float to) {
    for (const auto& e : clip.events) {
        // The span excludes from and includes to, so an event at 0.5 fires in the step 0.4 to 0.5
        // and not again in 0.5 to 0.6.
        if (e.time <= from || e.time > to) continue;
        switch (OwnHook(e.operation)) {
            case Hook::None:
                engine.CallOperation(e.operation);
                break;
            case Hook::Destroy:
                if (Scene* scene = engine.SceneOf(Owner())) scene->Destroy(Owner());
                return false;
            case Hook::Disable:
                Owner().activeSelf = false;
                return false;
        }
        // An operation may have taken the object away itself.
        if (Owner().Destroyed()) return false;
    }
    return true;
}

void Animator::Update(Engine& engine) {
    if (!started_) {
        started_ = true;
        if (!defaultClip.empty()) Play(engine, defaultClip);
        // The first Update only starts playback; time begins to move on the next one.
        return;
    }
    if (current_.empty() || finished_) return;
    // A speed of zero or less gives no positive step, so the loop is skipped and the current pose
    // is applied again.
    float dt = (unscaledTime ? engine.Clock().UnscaledDeltaTime() : engine.Clock().DeltaTime()) * speed;
    for (int hop = 0; hop < kMaxClipHops && dt > 0; ++hop) {
        const AnimationClip* clip = ClipOf(engine, Owner(), current_);
        if (!clip) return;
        float from = time_;
        time_ += dt;
        // Ends the loop unless a branch below hands on time left over from the clip's end.
        dt = 0;
        if (time_ < clip->length) {
            if (!FireEvents(engine, *clip, from, time_)) return Stopped(engine);
            break;
        }
        // The tail of the clip fires before any wrap or switch. With length 1, time 0.9 and a step
        // of 0.3, this covers 0.9 to 1, then events at 0 fire, and the next hop plays the
        // remaining 0.2.
        if (!FireEvents(engine, *clip, from, clip->length)) return Stopped(engine);
        float over = time_ - clip->length;
        // A clip of zero length would use up no time when looping, so it goes on to its next clip
        // or finishes instead.
        if (clip->loop && clip->length > 0) {
            time_ = 0;
            if (!FireEvents(engine, *clip, -1, 0)) return Stopped(engine);
            dt = over;
        } else if (!clip->next.empty() && ClipOf(engine, Owner(), clip->next)) {
            current_ = clip->next;
            time_ = 0;
            if (!FireEvents(engine, *ClipOf(engine, Owner(), current_), -1, 0)) return Stopped(engine);
            dt = over;
        } else {
            // Holds the last pose; later Updates return early until Play clears finished_.
            time_ = clip->length;
            finished_ = true;
        }
    }
    // Looked up again because current_ may name another clip by now.
    if (const AnimationClip* clip = ClipOf(engine, Owner(), current_)) Sample(*clip);
}

void Animator::Stopped(Engine& engine) {
    // A deactivated object still shows the pose it was left in; a destroyed one is gone.
    if (Owner().Destroyed()) return;
    if (const AnimationClip* clip = ClipOf(engine, Owner(), current_)) Sample(*clip);
}

void Animator::Sample(const AnimationClip& clip) {
    // The paths are rebuilt only when another clip is sampled or its track count changes; the
    // objects behind them are resolved on every call.
    if (trackClip_ != &clip || trackPaths_.size() != clip.tracks.size()) {
        trackClip_ = &clip;
        trackPaths_.clear();
        for (const auto& track : clip.tracks) trackPaths_.emplace_back(track.path);
    }
    trackObjects_.resize(trackPaths_.size());
    for (size_t i = 0; i < trackPaths_.size(); ++i) trackObjects_[i] = trackPaths_[i].Resolve(Owner());
    clip.Sample(trackObjects_, time_);
}

}  // namespace turfswap
