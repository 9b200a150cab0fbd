/*
 * Registers two named operations and forwards them to the sound controller's playSound, so a
 * repeat during playback follows that method's copy-or-restart rule.
 */
#include "view/SoundPlayer.h"

#include "platform/engine/ScreenBindings.h"
#include "view/SoundControl.h"

namespace turfswap {

const ScreenBindings<SoundPlayer>& SoundPlayer::Declaration() {
    static const ScreenBindings<SoundPlayer> declaration = [] {
        ScreenBindings<SoundPlayer> d("SoundPlayer", "match");
        d.Operation("SoundPlayer.FlagSound", &SoundPlayer::FlagSound)
            .Operation("SoundPlayer.FlashSound", &SoundPlayer::FlashSound);
        return d;
    }();
    return declaration;
}

// The controller is held by reference and must outlive this object.
SoundPlayer::SoundPlayer(Engine& engine, SoundControl& sounds)
    : sounds_(sounds), operations_(Declaration().Register(engine, *this)) {}

void SoundPlayer::FlagSound() {
    sounds_.playSound(sounds_.Flag, 1);
}

void SoundPlayer::FlashSound() {
    sounds_.playSound(sounds_.Flash, 1);
}

}  // namespace turfswap
