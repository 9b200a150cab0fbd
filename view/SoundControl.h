// The game's sounds: every sound of the game is a sound source under the
// match screen's "Sounds" object, played on request at a pitch. A sound still
// playing starts again on a copy when the object's "multiSoundOn" value is set
// (the copies live under "Sounds" and are reused once they have finished);
// otherwise it restarts. The listener's volume is the player's sound switch,
// and the music is the menus' loop or the match's, one at a time.
// SoundPlayer, beside it, gives the scene's animations two of the sounds.
#pragma once

#include "match/MatchSounds.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"

#include <string>
#include <vector>

namespace turfswap {

class Engine;
template <class C>
class ScreenBindings;
class SceneObject;
class SoundSource;

class SoundControl final : public MatchSounds, public Behaviour {
public:
    static inline SoundControl* instance = nullptr;
    // The listener's volume with the sound on.
    static constexpr float kOnVolume = 0.5f;

    // Binds the "match" screen, which must be loaded.
    explicit SoundControl(Engine& engine);
    ~SoundControl() override;
    SoundControl(const SoundControl&) = delete;
    SoundControl& operator=(const SoundControl&) = delete;

    static const ScreenBindings<SoundControl>& Declaration();

    // Plays a source at a pitch, on a copy while it still plays and copies are allowed.
    void playSound(SoundSource* source, float pitch);
    // Plays one of the wired controller's sources at pitch 1; nothing without one.
    static void Play(SoundSource* SoundControl::*source);
    // Stops a source; the copies made from it play on.
    void stopAll(SoundSource* source);
    // The listener's volume: kOnVolume when on, 0 when off.
    void ToggleSound(bool on);
    // The match music stops and the menu music plays unless it already does.
    void MenuMusic();
    // MatchSounds: a source by its name at pitch 1; the match music.
    void PlayNamed(const std::string& sound) override;
    void GameMusic() override;
    // The source of a name ("swipe", "Win", ...), none for an unknown one.
    SoundSource* Source(const std::string& name) const;

    void Update(Engine& engine) override;

    SceneObject* sounds = nullptr;         // holds the sources and the copies
    bool multiSoundOn = false;             // the object's value "multiSoundOn"
    std::vector<SoundSource*> multiples;   // the copies made so far
    float lastSoundPlayed = 0;             // unscaled seconds since the last request
    SoundSource* swipe = nullptr;          // the computer's move
    SoundSource* music = nullptr;          // the match's loop
    SoundSource* menuMusic = nullptr;      // the menus' loop
    SoundSource* special = nullptr;        // a block turns special
    SoundSource* hit = nullptr;            // a character punches
    SoundSource* fastSwipe = nullptr;      // the player's swipe
    SoundSource* Win = nullptr;            // the end screen, won
    SoundSource* Lose = nullptr;           // the end screen, lost
    SoundSource* Bomb = nullptr;           // a square bomb goes off
    SoundSource* Flag = nullptr;           // an animation's hook
    SoundSource* Flash = nullptr;          // an animation's hook
    SoundSource* Score = nullptr;          // a player's tiles grow in the playback
    SoundSource* ScoreCounter = nullptr;   // a tile reaches a counter
    SoundSource* AllColors = nullptr;      // a colour block goes off
    SoundSource* FortuneTick = nullptr;    // the reward wheel passes a segment
    SoundSource* LineExplosion = nullptr;  // a line bomb goes off

private:
    SoundSource& Copy(const SoundSource& source);
    void SwitchMusic(SoundSource* on);

    Engine& engine_;
    Registration behaviour_;
};

}  // namespace turfswap
