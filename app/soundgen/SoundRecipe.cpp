/*
 * Turns a JSON book of sound recipes into 16-bit mono samples and writes them as WAV files.
 * LoadRecipes checks the ranges that Synthesise then relies on without checking again. Synthesise
 * lays every tone into one float buffer through Render, and scales the finished mix to integers.
 * WriteWav must be given the rate the samples were made at, or they play at another pitch and
 * speed.
 */
#include "app/soundgen/SoundRecipe.h"

#include "platform/engine/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace turfswap::soundgen {

namespace {
constexpr float kMaxSeconds = 30;  // longest effect or loop
constexpr float kMinHz = 20, kMaxHz = 20000;
constexpr int kMaxSteps = 512;
constexpr float kHeadroom = 0.8f;        // peak level before clipping
constexpr float kLoopEdgeFade = 0.004f;  // seconds faded at each note's ends to avoid clicks

// A missing key gives the fallback, but an unknown name is an error. Nothing is returned after
// Fail, so it must not come back.
Wave ReadWave(const JsonReader& r, const char* key, Wave fallback) {
    if (!r.Has(key)) return fallback;
    std::string w = r.String(key);
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "triangle") return Wave::Triangle;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    r.At(key).Fail("must be sine, square, triangle, saw or noise, not \"" + w + "\"");
}

float Positive(const JsonReader& r, const char* key, float fallback, float max) {
    float v = r.Number(key, fallback);
    // Zero is allowed. The test is written as "not in range" so that NaN, which fails every
    // comparison, is refused too.
    if (!(v >= 0 && v <= max)) r.At(key).Fail("must be 0 to " + std::to_string(max));
    return v;
}

// A cheap, repeatable noise source so the same recipe always gives the same file.
struct NoiseSource {
    // The start value must not be 0: shifts and xors would then give 0 for ever.
    uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to about -1 to 1: 0x80000000 gives 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

float Oscillate(Wave wave, double phase, NoiseSource& noise) {
    // Phase counts whole cycles, so only its fraction matters: 3.25 is a quarter of the way
    // through a cycle.
    double frac = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2 * std::numbers::pi * frac));
        case Wave::Square:
            return frac < 0.5 ? 1.0f : -1.0f;
        case Wave::Triangle:
            // Rises from -1 at 0 through 0 at 0.25 to 1 at 0.5, then falls back the same way.
            return static_cast<float>(frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac);
        case Wave::Saw:
            return static_cast<float>(2 * frac - 1);
        case Wave::Noise:
            return noise.Next();
    }
    return 0;
}

// Adds one tone to the buffer, so overlapping tones mix. Times are in seconds and the frequency
// glides in a straight line from fromHz to toHz.
void Render(std::vector<float>& out, int rate, Wave wave, float fromHz, float toHz, float start, float length,
            float attack, float release, float volume) {
    // A new source for each tone makes its noise independent of what was rendered before.
    NoiseSource noise;
    size_t first = static_cast<size_t>(start * rate);
    size_t count = static_cast<size_t>(length * rate);
    // The buffer only grows here: a short tone must not cut off a longer one already in it.
    if (out.size() < first + count) out.resize(first + count, 0);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / rate;
        float hz = fromHz + (toHz - fromHz) * (t / std::max(length, 1e-6f));
        // Adding up the phase step by step keeps the wave unbroken while the frequency changes. At
        // 441 Hz and a rate of 44100, each sample moves it by 0.01.
        phase += hz / rate;
        float env = 1;
        if (attack > 0 && t < attack) env = t / attack;
        // Where attack and release overlap, the quieter wins. With a length of 1 and a release of
        // 0.2, t = 0.9 gives 0.5.
        if (release > 0 && t > length - release) env = std::min(env, (length - t) / release);
        out[first + i] += Oscillate(wave, phase, noise) * std::max(env, 0.0f) * volume;
    }
}
}  // namespace

// Gives the MIDI number of a name made of a capital letter, an optional # or b, and one octave
// digit. F#3 is 5 + 1 + 12 * 4 = 54 and A4 is 69. The lowest result is 11, for Cb0, so -1 is free
// to mean "not a note".
int NoteNumber(const std::string& name) {
    static const int kBase[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int note = kBase[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        note += 1, ++i;
    else if (name[i] == 'b')
        note -= 1, ++i;
    // The length is compared first, so "C#", which has no digit, is refused before a character
    // past its end is used.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return -1;
    return note + 12 * (name[i] - '0' + 1);
}

// Reads the whole book or fails at the first bad value. Anything a recipe leaves out keeps its
// default.
RecipeBook LoadRecipes(const std::filesystem::path& file) {
    nlohmann::json doc = JsonReader::ParseFile(file);
    JsonReader r(file.string(), "sounds", doc);
    r.ExpectKeys({"sampleRate", "effects", "music"});
    RecipeBook book;
    book.sampleRate = r.Int("sampleRate", book.sampleRate);
    if (book.sampleRate < 8000 || book.sampleRate > 96000) r.At("sampleRate").Fail("must be 8000 to 96000");
    if (r.Has("effects")) {
        if (!doc["effects"].is_object()) r.At("effects").Fail("must be an object of named effects");
        for (auto& [name, value] : doc["effects"].items()) {
            JsonReader e(file.string(), "effect \"" + name + "\"", value);
            e.ExpectKeys({"volume", "parts"});
            Recipe recipe;
            recipe.name = name;
            recipe.volume = Positive(e, "volume", 1, 1);
            // Has comes first because indexing a JSON object that is not const adds the missing
            // key.
            if (!e.Has("parts") || !value["parts"].is_array() || value["parts"].empty())
                e.Fail("needs \"parts\", a list of tones");
            for (size_t i = 0; i < value["parts"].size(); ++i) {
                JsonReader p = e.At("parts").At(i);
                p.ExpectKeys({"wave", "from", "to", "start", "length", "attack", "release", "volume"});
                TonePart part;
                part.wave = ReadWave(p, "wave", part.wave);
                part.fromHz = p.Number("from", part.fromHz);
                // The fallback is the "from" just read, so a part without "to" holds one pitch.
                // The order of these two lines matters.
                part.toHz = p.Number("to", part.fromHz);
                if (part.fromHz < kMinHz || part.fromHz > kMaxHz || part.toHz < kMinHz || part.toHz > kMaxHz)
                    p.Fail("\"from\" and \"to\" must be 20 to 20000 Hz");
                part.start = Positive(p, "start", 0, kMaxSeconds);
                part.length = Positive(p, "length", part.length, kMaxSeconds);
                part.attack = Positive(p, "attack", part.attack, kMaxSeconds);
                part.release = Positive(p, "release", part.release, kMaxSeconds);
                part.volume = Positive(p, "volume", 1, 1);
                // Start and length may each be within 30 while their sum is not: 20 + 15 ends at
                // 35.
                if (part.start + part.length > kMaxSeconds) p.Fail("ends after 30 seconds");
                recipe.parts.push_back(part);
            }
            book.recipes.push_back(recipe);
        }
    }
    if (r.Has("music")) {
        if (!doc["music"].is_object()) r.At("music").Fail("must be an object of named loops");
        for (auto& [name, value] : doc["music"].items()) {
            JsonReader m(file.string(), "music \"" + name + "\"", value);
            m.ExpectKeys({"volume", "tempo", "stepsPerBeat", "rows"});
            Recipe recipe;
            recipe.name = name;
            recipe.music = true;
            recipe.volume = Positive(m, "volume", 1, 1);
            recipe.tempo = m.Number("tempo", recipe.tempo);
            recipe.stepsPerBeat = m.Int("stepsPerBeat", recipe.stepsPerBeat);
            // This also keeps zero out of the divisions by tempo below and in Synthesise; the next
            // check does so for stepsPerBeat.
            if (recipe.tempo < 20 || recipe.tempo > 400)
                m.At("tempo").Fail("must be 20 to 400 beats per minute");
            if (recipe.stepsPerBeat < 1 || recipe.stepsPerBeat > 8)
                m.At("stepsPerBeat").Fail("must be 1 to 8");
            if (!m.Has("rows") || !value["rows"].is_array() || value["rows"].empty())
                m.Fail("needs \"rows\" of notes");
            for (size_t i = 0; i < value["rows"].size(); ++i) {
                JsonReader row = m.At("rows").At(i);
                row.ExpectKeys({"wave", "volume", "notes"});
                NoteRow nr;
                nr.wave = ReadWave(row, "wave", nr.wave);
                nr.volume = Positive(row, "volume", nr.volume, 1);
                std::string notes = row.String("notes");
                size_t at = 0;
                while (at < notes.size()) {
                    size_t end = notes.find(' ', at);
                    if (end == std::string::npos) end = notes.size();
                    std::string word = notes.substr(at, end - at);
                    // After the last word this lies past the end of the text, which ends the loop.
                    // Two spaces in a row give an empty word, which is skipped.
                    at = end + 1;
                    if (word.empty()) continue;
                    // A rest is stored as -1, the same value NoteNumber gives for a bad name, so
                    // the check below looks at the word as well.
                    int n = word == "-" ? -1 : NoteNumber(word);
                    if (word != "-" && n < 0)
                        row.At("notes").Fail("\"" + word + "\" is not a note such as C4, F#3 or -");
                    nr.notes.push_back(n);
                }
                // An empty row must not get through: Synthesise takes a remainder by the row's
                // length.
                if (nr.notes.empty() || nr.notes.size() > static_cast<size_t>(kMaxSteps))
                    row.At("notes").Fail("needs 1 to 512 notes");
                recipe.rows.push_back(nr);
            }
            // The longest row sets the length of the loop: 64 notes at tempo 120 with 4 steps per
            // beat last 64 * 60 / 480 = 8 seconds.
            float seconds = 0;
            for (auto& row : recipe.rows)
                seconds = std::max(seconds, row.notes.size() * 60.0f / (recipe.tempo * recipe.stepsPerBeat));
            if (seconds > kMaxSeconds) m.Fail("is longer than 30 seconds");
            book.recipes.push_back(recipe);
        }
    }
    return book;
}

std::vector<int16_t> Synthesise(const Recipe& recipe, int rate) {
    std::vector<float> mix;
    if (!recipe.music) {
        for (auto& p : recipe.parts)
            Render(mix, rate, p.wave, p.fromHz, p.toHz, p.start, p.length, p.attack, p.release, p.volume);
    } else {
        // Seconds per step: tempo 120 with 4 steps per beat gives 0.125.
        float step = 60.0f / (recipe.tempo * recipe.stepsPerBeat);
        size_t steps = 0;
        for (auto& row : recipe.rows) steps = std::max(steps, row.notes.size());
        mix.assign(static_cast<size_t>(steps * step * rate), 0);
        for (auto& row : recipe.rows)
            for (size_t i = 0; i < steps; ++i) {
                // Shorter rows start over until the longest one ends: 4 notes beside 16 are played
                // four times, while 3 beside 8 are cut off in their third round.
                int note = row.notes[i % row.notes.size()];
                if (note < 0) continue;
                // Equal temperament around A4: note 69 is 440 Hz, and 12 more doubles it.
                float hz = 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
                Render(mix, rate, row.wave, hz, hz, i * step, step, kLoopEdgeFade, step * 0.3f, row.volume);
            }
        // Rounding in a note's start could let Render grow the buffer past this length.
        mix.resize(static_cast<size_t>(steps * step * rate));  // the loop ends exactly on its last step
    }
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    // Loud mixes are brought down but quiet ones are not raised. At volume 1 a peak of 2 gets gain
    // 0.4 and ends at 0.8, while a peak of 0.5 gets gain 0.8 and ends at 0.4. Silence gets 0.
    float gain = peak > 0 ? kHeadroom * recipe.volume / std::max(peak, 1.0f) : 0;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(mix[i] * gain, -1.0f, 1.0f) * 32767);
    return out;
}

bool WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& samples, int rate) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    // Writes the bytes as they lie in memory; WAV wants the lowest byte first, so this relies on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's header make 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    // Bytes per second: one channel of 2 bytes, so 44100 gives 88200.
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    // A failed write leaves its mark on the stream, so one test here covers the writes above that
    // have reported an error.
    return static_cast<bool>(out);
}

}  // namespace turfswap::soundgen
