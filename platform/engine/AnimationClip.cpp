/*
 * Poses a set of objects for one moment of a clip. Sample pairs each track with the object at the
 * same index, has Evaluate work out the track's numbers, and writes them to the property the track
 * names. No playback state is kept here, so times may be sampled in any order.
 */
#include "platform/engine/AnimationClip.h"

#include "platform/engine/SceneObject.h"

namespace turfswap {

namespace {
// The interpolated numbers of a track at a time (keys clamp at both ends).
void Evaluate(const AnimationTrack& track, float time, float out[4]) {
    const auto& keys = track.keys;
    if (keys.empty()) return;
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= time) ++i;
    const Keyframe& k0 = keys[i];
    // Active tracks hold each key's value until the next key, since an on/off state has nothing in
    // between.
    if (i + 1 >= keys.size() || time <= k0.time || track.property == TrackProperty::Active) {
        for (int c = 0; c < 4; ++c) out[c] = k0.value[c];
        if (time < k0.time && i == 0)
            for (int c = 0; c < 4; ++c) out[c] = keys[0].value[c];
        return;
    }
    const Keyframe& k1 = keys[i + 1];
    // The divisor is positive even when keys share a time, because here k0.time < time < k1.time.
    // Keys at 1 and 3 sampled at 1.5 give t = 0.25.
    float t = (time - k0.time) / (k1.time - k0.time);
    for (int c = 0; c < 4; ++c) out[c] = Lerp(k0.value[c], k1.value[c], t);
}
}  // namespace

void AnimationClip::Sample(std::span<SceneObject* const> objects, float time) const {
    for (size_t i = 0; i < tracks.size() && i < objects.size(); ++i) {
        const AnimationTrack& track = tracks[i];
        SceneObject* o = objects[i];
        if (!o) continue;
        float v[4] = {0, 0, 0, 0};
        Evaluate(track, time, v);
        switch (track.property) {
            case TrackProperty::Position:
                o->AnimatedPosition() = {v[0], v[1]};
                break;
            case TrackProperty::Scale:
                o->scale = {v[0], v[1]};
                break;
            case TrackProperty::Rotation:
                o->rotation = v[0];
                break;
            case TrackProperty::Active:
                o->activeSelf = v[0] >= 0.5f;
                break;
            case TrackProperty::Color:
                for (auto& c : o->Components())
                    if (Color* tint = c->TintColor()) *tint = {v[0], v[1], v[2], v[3]};
                break;
        }
    }
}

}  // namespace turfswap
