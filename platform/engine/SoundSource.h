// A sound attached to a scene object: one effect with its own volume and
// pitch, played by code (or once when the object first updates). Several
// plays overlap; the listener volume of AudioSystem scales them all.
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
    // Plays the effect; false when muted or it cannot play.
    bool Play(Engine& engine);
    void Update(Engine& engine) override;

private:
    bool started_ = false;
};

}  // namespace turfswap
