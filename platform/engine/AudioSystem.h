// Sound effects and music loops through SDL2_mixer. Effects play on any free
// channel, so several copies of one sound overlap; a pitch other than 1 plays
// a resampled copy (made once per pitch step). Without a sound device the game
// runs silent and says so once in the debug log.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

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
    // Plays an effect at a pitch (1 = as recorded) and volume 0..1; false when it cannot.
    bool Play(const std::string& sound, float pitch = 1, float volume = 1);
    // Loops a music file of the folder (by name), replacing the current one.
    bool PlayMusic(const std::string& music);
    void StopMusic();
    // The listener volume 0..1 applied to effects and music.
    void SetListenerVolume(float volume);
    float ListenerVolume() const { return volume_; }
    // Number of effects started so far (for tests and the debug overlay).
    long Played() const { return played_; }
    // Closes the device and frees every sound.
    void Close();

private:
    Mix_Chunk* Pitched(const std::string& sound, float pitch);

    bool open_ = false;
    int frameChannels_ = 0;  // channels of the opened 16-bit format, 0 = no resampling
    float volume_ = 1;
    long played_ = 0;
    std::function<void(const std::string&)> log_;
    std::filesystem::path folder_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::pair<std::string, int>, Mix_Chunk*> pitched_;
    Mix_Music* music_ = nullptr;
};

}  // namespace turfswap
