#include "platform/engine/SoundSource.h"

#include "platform/engine/Engine.h"

namespace turfswap {

std::unique_ptr<Component> SoundSource::Clone() const {
    auto copy = std::make_unique<SoundSource>(*this);
    copy->started_ = false;
    return copy;
}

bool SoundSource::Play(Engine& engine) {
    return !mute && engine.Audio().Play(clip, pitch, volume);
}

void SoundSource::Update(Engine& engine) {
    if (started_) return;
    started_ = true;
    if (playOnStart) Play(engine);
}

}  // namespace turfswap
