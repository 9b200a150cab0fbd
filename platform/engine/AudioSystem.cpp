/*
 * Plays effects on mixer channels and one looping music file, and owns the loaded samples. Open
 * must succeed before LoadFolder can load anything; until then the playing calls return early.
 * Start checks the name and volume, takes the samples from Pitched, plays them and records a voice
 * number for the channel, which Stop later searches for. The listener volume scales each effect as
 * it starts and the music at once.
 */
#include "platform/engine/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace turfswap {

namespace {
constexpr int kSampleRate = 44100;
constexpr int kChannels = 32;  // effects that may sound at once
constexpr int kChunkSize = 1024;
// Rounding limits the cache: pitches from 0.25 to 4 become steps 25 to 400, so one sound has at
// most 375 resampled copies besides the original.
constexpr float kPitchStep = 0.01f;  // pitches are rounded to this
constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;
}  // namespace

AudioSystem::~AudioSystem() {
    Close();
}

bool AudioSystem::Open(std::function<void(const std::string&)> log) {
    log_ = std::move(log);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, kChunkSize) != 0) {
        if (log_) log_(std::string("No sound device, playing silent: ") + SDL_GetError());
        return false;
    }
    Mix_AllocateChannels(kChannels);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate or layout than requested, so the real values are read
    // back for Pitched and Length.
    Mix_QuerySpec(&freq, &format, &channels);
    if (format != AUDIO_S16SYS || channels < 1) {
        // Pitch changes resample 16-bit frames; other formats play at pitch 1 only.
        channels = 0;
    }
    frameChannels_ = channels;
    rate_ = freq;
    channels_.assign(kChannels, 0);
    open_ = true;
    // Applies a volume that was set while the device was still closed.
    SetListenerVolume(volume_);
    return true;
}

int AudioSystem::LoadFolder(const std::filesystem::path& folder) {
    // Kept even when nothing is loaded, because PlayMusic builds its file path from it.
    folder_ = folder;
    if (!open_ || !std::filesystem::is_directory(folder)) return 0;
    int loaded = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().extension() != ".wav") continue;
        Mix_Chunk* chunk = Mix_LoadWAV(e.path().string().c_str());
        if (!chunk) {
            if (log_) log_("Sound " + e.path().string() + " cannot be loaded: " + Mix_GetError());
            continue;
        }
        std::string name = e.path().stem().string();
        if (auto old = chunks_.find(name); old != chunks_.end()) Mix_FreeChunk(old->second);
        chunks_[name] = chunk;
        ++loaded;
    }
    return loaded;
}

// The sound must already be in chunks_, which Start checks; at() throws otherwise. Each failure on
// the way returns the original samples, so the effect is still heard, at its recorded pitch.
Mix_Chunk* AudioSystem::Pitched(const std::string& sound, float pitch) {
    Mix_Chunk* base = chunks_.at(sound);
    // A pitch of 1.237 becomes step 124 and plays at 1.24. The whole number also makes an exact
    // map key, which a float would not.
    int step = static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) / kPitchStep));
    if (step == static_cast<int>(std::lround(1 / kPitchStep)) || frameChannels_ == 0) return base;
    const size_t channels = static_cast<size_t>(frameChannels_);
    auto key = std::make_pair(sound, step);
    if (auto it = pitched_.find(key); it != pitched_.end()) return it->second;
    // Resample the 16-bit frames: a higher pitch reads faster and ends sooner.
    float ratio = step * kPitchStep;
    const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
    size_t inFrames = base->alen / (channels * sizeof(Sint16));
    if (inFrames == 0) return base;
    // At pitch 2, 1000 frames shrink to 500; at 0.5 they grow to 2000.
    size_t outFrames = std::max<size_t>(1, static_cast<size_t>(inFrames / ratio));
    // Mix_FreeChunk releases samples with SDL's allocator, so they must come from it too.
    auto* out = static_cast<Sint16*>(SDL_malloc(outFrames * channels * sizeof(Sint16)));
    if (!out) return base;
    for (size_t f = 0; f < outFrames; ++f) {
        // Blends the two nearest source frames. At ratio 1.5, output frame 3 reads position 4.5,
        // halfway between frames 4 and 5; the index limits keep the last frame from reading past
        // the end.
        float src = f * ratio;
        size_t i0 = std::min(static_cast<size_t>(src), inFrames - 1);
        size_t i1 = std::min(i0 + 1, inFrames - 1);
        float t = src - static_cast<float>(i0);
        for (size_t ch = 0; ch < channels; ++ch)
            out[f * channels + ch] =
                static_cast<Sint16>(in[i0 * channels + ch] * (1 - t) + in[i1 * channels + ch] * t);
    }
    // The chunk points at these samples rather than copying them, so they must live as long as it
    // does.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out),
                                         static_cast<Uint32>(outFrames * channels * sizeof(Sint16)));
    if (!chunk) {
        SDL_free(out);
        return base;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
    pitched_[key] = chunk;
    return chunk;
}

long AudioSystem::Start(const std::string& sound, float pitch, float volume) {
    if (!open_) return 0;
    if (!chunks_.count(sound)) {
        if (log_) log_("No sound named \"" + sound + "\"");
        return 0;
    }
    const float level = std::clamp(volume * volume_, 0.0f, 1.0f);
    if (level <= 0) return 0;
    Mix_Chunk* chunk = Pitched(sound, pitch);
    // -1 asks for any free channel. When all are busy the call fails and the effect is dropped.
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return 0;
    // A channel keeps its volume from one effect to the next, so it is set for every play. A level
    // of 0.5 becomes 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
    // Counting up before use makes the first voice 1, leaving 0 to mean that nothing started.
    ++played_;
    if (static_cast<size_t>(channel) < channels_.size()) channels_[static_cast<size_t>(channel)] = played_;
    return played_;
}

void AudioSystem::Stop(long voice) {
    if (!open_ || voice <= 0) return;
    for (size_t channel = 0; channel < channels_.size(); ++channel) {
        // A reused channel holds a newer number, so an old voice matches nothing and the newer
        // effect plays on.
        if (channels_[channel] != voice) continue;
        if (Mix_Playing(static_cast<int>(channel))) Mix_HaltChannel(static_cast<int>(channel));
        channels_[channel] = 0;
        return;
    }
}

double AudioSystem::Length(const std::string& sound, float pitch) const {
    auto it = chunks_.find(sound);
    if (it == chunks_.end() || rate_ <= 0 || pitch <= 0) return 0;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // Size of one frame: 16-bit stereo takes 4 bytes, so 176400 bytes at 44100 frames per second
    // last 1 second, or 0.5 at pitch 2.
    const int bytes = (SDL_AUDIO_BITSIZE(format) / 8) * std::max(channels, 1);
    if (bytes <= 0) return 0;
    const double frames = static_cast<double>(it->second->alen) / bytes;
    return frames / rate_ / std::clamp(pitch, kMinPitch, kMaxPitch);
}

bool AudioSystem::PlayMusic(const std::string& music) {
    if (!open_) return false;
    // The old loop ends before the new file is tried, so a failed load leaves silence and an empty
    // Music().
    StopMusic();
    std::filesystem::path file = folder_ / (music + ".wav");
    music_ = Mix_LoadMUS(file.string().c_str());
    if (!music_) {
        if (log_) log_("Music " + file.string() + " cannot be loaded: " + Mix_GetError());
        return false;
    }
    // -1 repeats the music without end.
    if (Mix_PlayMusic(music_, -1) != 0) return false;
    musicName_ = music;
    return true;
}

void AudioSystem::StopMusic() {
    musicName_.clear();
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void AudioSystem::SetListenerVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void AudioSystem::Close() {
    if (!open_) return;
    StopMusic();
    // The mixer reads the samples while a channel plays, so all channels stop before any chunk is
    // freed.
    Mix_HaltChannel(-1);
    channels_.clear();
    // Pitched never stores an original chunk here, so no chunk is freed twice by these two loops.
    for (auto& [k, c] : pitched_) Mix_FreeChunk(c);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c);
    pitched_.clear();
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

}  // namespace turfswap
