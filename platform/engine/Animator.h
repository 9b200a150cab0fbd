// Plays the scene's animation clips on its object: one clip at a time, at a
// playback speed, switched by name or by triggers ("close", "right") that the
// data file maps to clips. Events of the playing clip call operations by name
// as playback passes their times; a few event names are hooks that act on the
// animated object itself (OwnHook).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ObjectPath.h"

#include <map>
#include <string_view>
#include <vector>

namespace turfswap {

struct AnimationClip;

class Animator : public Component {
public:
    enum class Hook { None, Destroy, Disable };
    // What an event name does to the animated object: "Destroyer.Destroy",
    // "Disabler.Destroy" and "Explosion.Destroy" destroy it, "Destroyer.Disable"
    // and "Disabler.Disable" deactivate it; any other name is an operation.
    static Hook OwnHook(std::string_view event);

    std::string defaultClip;                      // played from the start
    std::map<std::string, std::string> triggers;  // trigger name -> clip name
    float speed = 1;                              // playback speed
    bool unscaledTime = false;                    // follow real time instead of game time

    std::unique_ptr<Component> Clone() const override;
    // Plays a clip from its start; false when the scene has no such clip.
    bool Play(Engine& engine, const std::string& clip);
    // Fires a trigger; false when no clip is mapped to it.
    bool SetTrigger(Engine& engine, const std::string& trigger);
    // The clip playing, empty when none.
    const std::string& Current() const { return current_; }
    // Seconds into the current clip.
    float Time() const { return time_; }
    // Whether a non-looping clip has reached its end.
    bool Finished() const { return finished_; }
    void Update(Engine& engine) override;

private:
    // False once a hook took the object away (nothing more plays this frame).
    bool FireEvents(Engine& engine, const AnimationClip& clip, float from, float to);
    // The rest of a frame whose events took the object away or hid it.
    void Stopped(Engine& engine);
    // Applies a clip at the current time to the objects its tracks animate.
    void Sample(const AnimationClip& clip);
    std::string current_;
    float time_ = 0;
    bool finished_ = false;
    bool started_ = false;
    // The paths of the sampled clip's tracks, kept so that a frame looks none up.
    const AnimationClip* trackClip_ = nullptr;
    std::vector<ObjectPath> trackPaths_;
    std::vector<SceneObject*> trackObjects_;
};

}  // namespace turfswap
