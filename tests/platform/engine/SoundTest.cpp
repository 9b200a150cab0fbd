// The sound synthesiser's recipes and output, and playback through the mixer
// on the dummy audio driver: overlapping copies, pitch, unknown names.
#ifdef TURFSWAP_TEST_HAVE_APP
#include "app/soundgen/SoundRecipe.h"
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/AudioSystem.h"
#include "platform/engine/DataError.h"
#include "platform/engine/SoundSource.h"

#include <SDL.h>

#include <fstream>

namespace turfswap::test {
namespace {

using namespace soundgen;

// The number is 12 * (octave + 1) plus the semitones above C: A4 is 12 * 5 + 9 = 69 and Bb2 is 12
// * 3 + 10 = 46. Names that cannot be read give -1: a letter outside A to G, a missing octave, or
// an octave of two digits.
TEST(SoundRecipe, NoteNames) {
    struct Case {
        const char* name;
        int number;
    } cases[] = {{"A4", 69}, {"C4", 60}, {"C#4", 61}, {"Bb2", 46},
                 {"C0", 12}, {"H4", -1}, {"C", -1},   {"C44", -1}};
    for (auto& c : cases) EXPECT_EQ(NoteNumber(c.name), c.number) << c.name;
}

// Checks lengths to the exact sample. For an effect the lead-in counts as part of the sound; for
// music the length follows from the steps alone, so that the end meets the start when it loops.
TEST(SoundRecipe, SynthesisesEffectsAndExactLoops) {
    Recipe beep;
    beep.parts.push_back({Wave::Square, 440, 880, 0.1f, 0.2f, 0.01f, 0.05f, 1});
    auto samples = Synthesise(beep, 10000);
    EXPECT_EQ(samples.size(), 3000u);  // 0.1 s of lead-in silence plus 0.2 s of tone
    // Sample 500 is at 0.05 s at this rate, in the middle of the 0.1 s before the tone starts.
    EXPECT_EQ(samples[500], 0);
    int peak = 0;
    // Widened to int before abs, because the lowest 16-bit value, -32768, has no positive
    // counterpart in 16 bits.
    for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 20000);  // normalised near full scale, with headroom
    EXPECT_LT(peak, 32767);
    EXPECT_EQ(Synthesise(beep, 10000), samples);  // repeatable

    Recipe loop;
    loop.music = true;
    loop.tempo = 120;
    loop.stepsPerBeat = 2;  // 0.25 s a step
    // The -1 takes up a step like a note does: four entries of 0.25 s make 1 s, which is 8000
    // samples at 8000 a second.
    loop.rows.push_back({Wave::Triangle, 1, {60, -1, 64, 67}});
    EXPECT_EQ(Synthesise(loop, 8000).size(), 8000u);
}

// The entry is as exact as the mistake allows: an unknown wave names the field, a part that lacks
// something names the part, and an effect without parts names the effect.
TEST(SoundRecipe, BadRecipesNameTheirEntry) {
    auto file = std::filesystem::temp_directory_path() / "turfswap_bad_sounds.json";
    struct Case {
        const char* json;
        const char* entry;
    } cases[] = {
        {R"({"effects": {"zap": {"parts": [{"wave": "wobble"}]}}})", "effect \"zap\".parts[0].wave"},
        {R"({"effects": {"zap": {"parts": [{"from": 5}]}}})", "effect \"zap\".parts[0]"},
        {R"({"effects": {"zap": {"parts": []}}})", "effect \"zap\""},
        {R"({"music": {"tune": {"rows": [{"notes": "C4 X9"}]}}})", "music \"tune\".rows[0].notes"},
        {R"({"sampleRate": 100})", "sounds.sampleRate"},
    };
    for (auto& c : cases) {
        // Opening the file again empties it, so each case replaces the one before, and the
        // temporary stream is closed before LoadRecipes reads it.
        std::ofstream(file) << c.json;
        try {
            LoadRecipes(file);
            ADD_FAILURE() << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(e.Entry(), c.entry) << e.what();
        }
    }
    std::filesystem::remove(file);
    // The counterpart to the bad cases: the recipe file among the real assets has to load and hold
    // at least one recipe.
    EXPECT_FALSE(LoadRecipes(AssetsDir() / "sounds" / "sounds.json").recipes.empty());
}

TEST(Audio, PlaysOverlappingCopiesAtAPitch) {
    // With 0 SDL starts no subsystem, so the audio device is left to Open.
    ASSERT_EQ(SDL_Init(0), 0);
    AudioSystem audio;
    std::vector<std::string> log;
    // Without a usable device the test is skipped, not failed. The reason shown is the last line
    // Open logged, so Open must log one whenever it returns false.
    if (!audio.Open([&](const std::string& line) { log.push_back(line); })) GTEST_SKIP() << log.back();
    EXPECT_GE(audio.LoadFolder(TURFSWAP_TEST_SOUNDS_DIR), 6);
    // Pitches 1, 1.25, 1.5 and 1.75, started without waiting, so a later copy may not be refused
    // because an earlier one still sounds.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(audio.Play("score", 1 + 0.25f * i));  // all at once
    EXPECT_EQ(audio.Played(), 4);
    EXPECT_FALSE(audio.Play("kazoo"));
    EXPECT_EQ(log.back(), "No sound named \"kazoo\"");
    EXPECT_TRUE(audio.PlayMusic("menu_loop"));
    audio.SetListenerVolume(2);
    // The volume set above was 2; it is held to the top of its range, 1.
    EXPECT_FLOAT_EQ(audio.ListenerVolume(), 1);
    audio.Close();
    // Playing after Close has to be refused with false.
    EXPECT_FALSE(audio.Play("score"));
    SDL_Quit();
}

TEST(Audio, SoundSourcesPlayFromTheScene) {
    HeadlessEngine h;
    if (!h.engine->Audio().IsOpen()) GTEST_SKIP() << "no audio driver";
    h.engine->Audio().LoadFolder(TURFSWAP_TEST_SOUNDS_DIR);
    h.Load(Screen(R"([{"name": "Chime", "sound": {"clip": "score", "pitch": 1.5, "playOnStart": true}},
                      {"name": "Quiet", "sound": {"clip": "click"}}])"));
    // Three frames, so a sound that started again on every frame would be counted three times.
    h.Step(3);
    EXPECT_EQ(h.engine->Audio().Played(), 1);  // once, on the first frame
    auto* quiet = h.engine->Find("Quiet")->Get<SoundSource>();
    EXPECT_TRUE(quiet->Play(*h.engine));
    quiet->mute = true;
    EXPECT_FALSE(quiet->Play(*h.engine));
    // One from Chime's start and one from Quiet; the muted call returned false and added nothing.
    EXPECT_EQ(h.engine->Audio().Played(), 2);
}

TEST(Audio, ASourceKnowsWhetherItsLastPlaySoundsAndAMutedListenerHearsNothing) {
    HeadlessEngine h;
    AudioSystem& audio = h.engine->Audio();
    if (!audio.IsOpen()) GTEST_SKIP() << "no audio driver";
    audio.LoadFolder(TURFSWAP_TEST_SOUNDS_DIR);
    h.Load(Screen(R"([{"name": "Chime", "sound": {"clip": "score"}}])"));
    auto* chime = h.engine->Find("Chime")->Get<SoundSource>();
    const double length = audio.Length("score");
    // The checks below need a sound of real length: one of nearly zero could be over before
    // Playing is asked.
    ASSERT_GT(length, 0.1);
    // Twice the pitch plays the same samples in half the time.
    EXPECT_NEAR(audio.Length("score", 2), length / 2, 1e-3);
    EXPECT_EQ(audio.Length("kazoo"), 0);

    EXPECT_FALSE(chime->Playing(*h.engine));
    EXPECT_TRUE(chime->Play(*h.engine));
    EXPECT_TRUE(chime->Playing(*h.engine));
    chime->Stop(*h.engine);
    EXPECT_FALSE(chime->Playing(*h.engine));
    chime->Play(*h.engine);
    // Turns seconds into frames at 60 a second. The cast rounds down, so two more frames make sure
    // the end is passed: 0.31 s gives 18 + 2 = 20 frames, about 0.33 s.
    h.Step(static_cast<int>(length * 60) + 2);
    EXPECT_FALSE(chime->Playing(*h.engine)) << "played out on the frame clock";

    audio.SetListenerVolume(0);
    const long before = audio.Played();
    EXPECT_FALSE(chime->Play(*h.engine));
    EXPECT_EQ(audio.Played(), before) << "nothing starts at volume 0";
    // Play returned false as nothing reached the mixer, yet the source counts as playing for the
    // length of the clip. Code that waits for a sound to end thus behaves the same at volume 0.
    EXPECT_TRUE(chime->Playing(*h.engine)) << "the request still runs its length";
}

}  // namespace
}  // namespace turfswap::test
#endif
