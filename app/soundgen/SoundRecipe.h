// The recipes of the game's sound effects and music loops (assets/sounds/
// sounds.json) and the synthesiser that turns them into 16-bit samples.
// An effect is a few tone or noise parts with a pitch sweep and an envelope;
// a music loop is note rows played step by step at a tempo.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace turfswap::soundgen {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One sounding part of an effect.
struct TonePart {
    Wave wave = Wave::Sine;
    float fromHz = 440;     // pitch at the start of the part
    float toHz = 440;       // pitch at its end (a sweep)
    float start = 0;        // seconds from the effect's start
    float length = 0.1f;    // seconds
    float attack = 0.005f;  // seconds to full volume
    float release = 0.05f;  // seconds fading out at the end
    float volume = 1;       // 0..1
};

// A row of notes of a music loop: "C4 E4 - G4", one per step, "-" holds silence.
struct NoteRow {
    Wave wave = Wave::Triangle;
    float volume = 0.5f;
    std::vector<int> notes;  // MIDI note numbers, -1 for a rest
};

struct Recipe {
    std::string name;             // output file name without extension
    bool music = false;           // a loop rather than an effect
    float volume = 1;             // overall volume
    std::vector<TonePart> parts;  // effects
    float tempo = 120;            // music: beats per minute
    int stepsPerBeat = 2;         // music: notes per beat
    std::vector<NoteRow> rows;    // music
};

struct RecipeBook {
    int sampleRate = 44100;
    std::vector<Recipe> recipes;
};

// Reads and checks a recipe file; throws turfswap::DataError naming the file and entry.
RecipeBook LoadRecipes(const std::filesystem::path& file);
// MIDI note number of a name such as "C4", "F#3" or "Bb2"; -1 when not a note.
int NoteNumber(const std::string& name);
// Synthesises one recipe as mono 16-bit samples.
std::vector<int16_t> Synthesise(const Recipe& recipe, int sampleRate);
// Writes mono 16-bit samples as a WAV file; false when it cannot be written.
bool WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& samples, int sampleRate);

}  // namespace turfswap::soundgen
