/*
 * Starts a sound and remembers its voice and expected end time, which Playing compares with the
 * unscaled clock.
 */
#include "platform/engine/SoundSource.h"

#include "platform/engine/Engine.h"

namespace turfswap {

std::unique_ptr<Component> SoundSource::Clone() const {
    // The copy starts with no voice of its own, so stopping it leaves the original's sound alone,
    // and it may play on start again.
    auto copy = std::make_unique<SoundSource>(*this);
    copy->started_ = false;
    copy->voice_ = 0;
    copy->until_ = -1;
    return copy;
}

bool SoundSource::Play(Engine& engine) {
    if (mute) return false;
    // Set before the start is tried, so a play that yields no voice still counts as sounding.
    until_ = engine.Clock().UnscaledTime() + engine.Audio().Length(clip, pitch);
    voice_ = engine.Audio().Start(clip, pitch, volume);
    return voice_ != 0;
}

bool SoundSource::Playing(Engine& engine) const {
    return engine.Clock().UnscaledTime() < until_;
}

void SoundSource::Stop(Engine& engine) {
    engine.Audio().Stop(voice_);
    voice_ = 0;
    until_ = -1;
}

void SoundSource::Update(Engine& engine) {
    if (started_) return;
    started_ = true;
    if (playOnStart) Play(engine);
}

}  // namespace turfswap
