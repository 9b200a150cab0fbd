// Sound effects and music loops through SDL2_mixer. Effects play on any free
// channel, so several copies of one sound overlap; a pitch other than 1 plays
// a resampled copy (made once per pitch step). Each play is a voice that can be
// stopped on its own. At listener volume 0 nothing starts (nothing would be
// heard). Without a sound device the game runs silent and says so once in the
// debug log.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace turfswap {

class AudioSystem {
public:
    ~AudioSystem();
    // Opens the sound device; false (and silence) when there is none.
    bool Open(std::function<void(const std::string&)> log);
    bool IsOpen() const { return open_; }
    // Loads every .wav of a folder, named by file name without extension.
    int LoadFolder(const std::filesystem::path& folder);
    bool Has(const std::string& sound) const { return chunks_.count(sound) > 0; }
    // Plays an effect at a pitch (1 = as recorded) and volume 0..1; false when it cannot
    // or the listener volume is 0.
    bool Play(const std::string& sound, float pitch = 1, float volume = 1) {
        return Start(sound, pitch, volume) != 0;
    }
    // Plays an effect as Play does; the voice started, 0 when none.
    long Start(const std::string& sound, float pitch = 1, float volume = 1);
    // Stops a voice still sounding; a finished one (its channel maybe reused) is left alone.
    void Stop(long voice);
    // Seconds an effect lasts at a pitch; 0 for an unknown one.
    double Length(const std::string& sound, float pitch = 1) const;
    // Loops a music file of the folder (by name), replacing the current one.
    bool PlayMusic(const std::string& music);
    void StopMusic();
    // The music loop playing, empty when none.
    const std::string& Music() const { return musicName_; }
    // The listener volume 0..1 applied to effects and music.
    void SetListenerVolume(float volume);
    float ListenerVolume() const { return volume_; }
    // Number of effects started so far, heard ones only (for tests and the debug overlay).
    long Played() const { return played_; }
    // Closes the device and frees every sound.
    void Close();

private:
    Mix_Chunk* Pitched(const std::string& sound, float pitch);

    bool open_ = false;
    int frameChannels_ = 0;  // channels of the opened 16-bit format, 0 = no resampling
    float volume_ = 1;
    long played_ = 0;
    int rate_ = 0;                // frames per second of the opened device
    std::vector<long> channels_;  // the voice each channel was last given
    std::function<void(const std::string&)> log_;
    std::filesystem::path folder_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::pair<std::string, int>, Mix_Chunk*> pitched_;
    Mix_Music* music_ = nullptr;
    std::string musicName_;
};

}  // namespace turfswap
