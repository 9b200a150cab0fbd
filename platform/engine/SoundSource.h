// A sound attached to a scene object: one effect with its own volume and
// pitch, played by code (or once when the object first updates). The source
// knows its last play: whether it is still sounding (on the engine's unscaled
// clock) and how to stop it; earlier plays of it overlap and play out. The listener volume of AudioSystem
// scales them all.
#pragma once

#include "platform/engine/Component.h"

namespace turfswap {

class SoundSource : public Component {
public:
    std::string clip;          // effect name (a synthesised sound)
    float volume = 1;          // 0..1
    float pitch = 1;           // 1 = as made; higher is faster and brighter
    bool playOnStart = false;  // play once when the object first updates
    bool mute = false;         // keep silent (a setting turned the sound off)

    std::unique_ptr<Component> Clone() const override;
    // Plays the effect; false when muted or it cannot play. A request counts as
    // sounding for the effect's length even when nothing is heard.
    bool Play(Engine& engine);
    // Whether the last play has not reached its end yet.
    bool Playing(Engine& engine) const;
    // Stops the last play.
    void Stop(Engine& engine);
    void Update(Engine& engine) override;

private:
    bool started_ = false;
    long voice_ = 0;     // the last play's voice, 0 when none
    double until_ = -1;  // unscaled time when the last play ends
};

}  // namespace turfswap
