// Two of the game's sounds for the scene's animations: their events call
// "SoundPlayer.FlagSound" and "SoundPlayer.FlashSound", which play the sound
// controller's Flag and Flash sources at pitch 1.
#pragma once

#include "platform/engine/Registration.h"

#include <vector>

namespace turfswap {

class Engine;
template <class C>
class ScreenBindings;
class SoundControl;

class SoundPlayer {
public:
    SoundPlayer(Engine& engine, SoundControl& sounds);

    static const ScreenBindings<SoundPlayer>& Declaration();

    void FlagSound();
    void FlashSound();

private:
    SoundControl& sounds_;
    std::vector<Registration> operations_;
};

}  // namespace turfswap
