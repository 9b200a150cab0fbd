// A named animation: keyframed position, scale, rotation, colour and active
// state of an object or of its descendants (by path), with events at clip
// times that call a game operation by name. Clips are described in the
// screens' data files and played by Animator components.
#pragma once

#include "platform/engine/Math.h"

#include <span>
#include <string>
#include <vector>

namespace turfswap {

class SceneObject;

enum class TrackProperty { Position, Scale, Rotation, Color, Active };

// One key of a track: its time and up to four numbers (x, y / r, g, b, a / one value).
struct Keyframe {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
};

// The keys of one property of one object.
struct AnimationTrack {
    std::string path;  // descendant path from the animated object; empty = the object itself
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;  // sorted by time
};

// An operation called when playback passes a time of the clip.
struct AnimationEvent {
    float time = 0;
    std::string operation;
};

struct AnimationClip {
    std::string name;
    float length = 1;   // seconds
    bool loop = false;  // restart at the end
    std::string next;   // clip to play after a non-looping clip ends; empty = hold the last frame
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // Applies the clip's state at a time; objects[i] is the object that
    // tracks[i] animates (none where absent), looked up by the animator.
    void Sample(std::span<SceneObject* const> objects, float time) const;
};

}  // namespace turfswap
