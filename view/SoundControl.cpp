/*
 * Plays sounds from a table that pairs scene object names with member pointers. Declaration binds
 * the sources from that table and Source looks them up in it, so one entry serves both. Effects go
 * through playSound, which restarts the source or takes a copy from the pool in multiples. The
 * music loops go to the engine's music player instead, by way of SwitchMusic.
 */
#include "view/SoundControl.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/SoundSource.h"

#include <utility>

namespace turfswap {

namespace {
using Member = SoundSource* SoundControl::*;
// Every source by the name its object has under "Sounds".
const std::pair<const char*, Member> kSources[] = {
    {"swipe", &SoundControl::swipe},
    {"music", &SoundControl::music},
    {"menuMusic", &SoundControl::menuMusic},
    {"special", &SoundControl::special},
    {"hit", &SoundControl::hit},
    {"fastSwipe", &SoundControl::fastSwipe},
    {"Win", &SoundControl::Win},
    {"Lose", &SoundControl::Lose},
    {"Bomb", &SoundControl::Bomb},
    {"Flag", &SoundControl::Flag},
    {"Flash", &SoundControl::Flash},
    {"Score", &SoundControl::Score},
    {"ScoreCounter", &SoundControl::ScoreCounter},
    {"AllColors", &SoundControl::AllColors},
    {"FortuneTick", &SoundControl::FortuneTick},
    {"LineExplosion", &SoundControl::LineExplosion},
};
}  // namespace

const ScreenBindings<SoundControl>& SoundControl::Declaration() {
    static const ScreenBindings<SoundControl> declaration = [] {
        ScreenBindings<SoundControl> d("SoundControl", "match");
        d.Bind("Sounds", &SoundControl::sounds);
        for (const auto& [name, member] : kSources) d.Bind(std::string("Sounds/") + name, member);
        return d;
    }();
    return declaration;
}

SoundControl::SoundControl(Engine& engine) : engine_(engine) {
    // Must come first: it fills sounds, which the next line reads through.
    Declaration().Resolve(engine, *this);
    const nlohmann::json& values = sounds->values;
    if (auto it = values.find("multiSoundOn"); it != values.end()) {
        if (it->is_boolean())
            multiSoundOn = it->get<bool>();
        else
            engine.LogError(
                "SoundControl: \"Sounds\".values.multiSoundOn must be true or false (copies stay off)");
    }
    // The first live controller keeps the static slot that Play uses; the destructor clears the
    // slot only for its holder.
    if (!instance) instance = this;
    behaviour_ = engine.AddBehaviour(*this);
}

SoundControl::~SoundControl() {
    if (instance == this) instance = nullptr;
}

void SoundControl::Update(Engine& engine) {
    lastSoundPlayed += engine.Clock().UnscaledDeltaTime();
}

void SoundControl::playSound(SoundSource* source, float pitch) {
    // Reset before the null check, so a request without a source counts too.
    lastSoundPlayed = 0;
    if (!source) return;
    if (source->Playing(engine_) && multiSoundOn) {
        SoundSource& copy = Copy(*source);
        // Set at each play because Copy matches clip and volume but not pitch; a reused copy still
        // holds its last one.
        copy.pitch = pitch;
        copy.Play(engine_);
        return;
    }
    source->pitch = pitch;
    source->Stop(engine_);
    source->Play(engine_);
}

void SoundControl::Play(SoundSource* SoundControl::*source) {
    if (SoundControl* sounds = instance) sounds->playSound(sounds->*source, 1);
}

// Ownership of a new copy passes to the sounds object, while multiples keeps a bare pointer for
// reuse. The pool is shared by all sounds, so with three copies in it the next name ends in "copy
// 3", whatever the sound.
SoundSource& SoundControl::Copy(const SoundSource& source) {
    // A finished copy of the same sound serves again.
    for (SoundSource* copy : multiples)
        if (copy->clip == source.clip && copy->volume == source.volume && !copy->Playing(engine_))
            return *copy;
    auto object =
        std::make_unique<SceneObject>(source.Owner().name + " copy " + std::to_string(multiples.size()));
    auto sound = std::make_unique<SoundSource>();
    sound->clip = source.clip;
    sound->volume = source.volume;
    SoundSource& made = object->Add(std::move(sound));
    sounds->AddChild(std::move(object));
    multiples.push_back(&made);
    return made;
}

void SoundControl::stopAll(SoundSource* source) {
    if (!source) return;
    // A loop started by SwitchMusic is stopped in the music player, and only if its own clip is
    // the current one.
    if ((source == music || source == menuMusic) && engine_.Audio().Music() == source->clip)
        engine_.Audio().StopMusic();
    source->Stop(engine_);
}

void SoundControl::ToggleSound(bool on) {
    engine_.Audio().SetListenerVolume(on ? kOnVolume : 0.0f);
}

void SoundControl::SwitchMusic(SoundSource* on) {
    // The clip check keeps a loop that is already current from starting again. The source must not
    // be null.
    if (engine_.Audio().Music() != on->clip) engine_.Audio().PlayMusic(on->clip);
}

void SoundControl::MenuMusic() {
    SwitchMusic(menuMusic);
}

void SoundControl::GameMusic() {
    SwitchMusic(music);
}

SoundSource* SoundControl::Source(const std::string& name) const {
    // Names match exactly, case included: "Win" is found, "win" is not.
    for (const auto& [known, member] : kSources)
        if (name == known) return this->*member;
    return nullptr;
}

void SoundControl::PlayNamed(const std::string& sound) {
    SoundSource* source = Source(sound);
    if (!source) {
        engine_.LogError("SoundControl: no sound named \"" + sound + "\"");
        return;
    }
    playSound(source, 1);
}

}  // namespace turfswap
