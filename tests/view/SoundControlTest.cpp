// The game's sounds on the match screen, headless on the dummy sound device
// and the simulated clock: each event plays its own source, a sound still
// playing overlaps on a copy (or restarts without copies), a stopped sound
// leaves its copies playing, the switch sets the listener's volume, and the
// two music loops take turns.
#include "tests/view/ViewFixture.h"

#include "platform/engine/SoundSource.h"

#include <functional>

namespace turfswap::test {
namespace {

const Picture kBoard{"12341", "25134", "35213", "41521", "13432"};

class SoundControlTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (!engine->Audio().IsOpen()) GTEST_SKIP() << "no sound device";
        ASSERT_GT(engine->Audio().LoadFolder(TURFSWAP_TEST_SOUNDS_DIR), 0);
        sounds->ToggleSound(true);
        StartMatch(kBoard);
    }
    long Played() const { return engine->Audio().Played(); }
    // Runs the clock past the end of a source's sound.
    void PlayOut(const SoundSource& source) {
        const double length = engine->Audio().Length(source.clip, source.pitch);
        ASSERT_GT(length, 0) << source.clip;
        Step(static_cast<int>(length / kFrame) + 2);
    }
};

TEST_F(SoundControlTest, EachEventPlaysItsOwnSource) {
    struct Case {
        const char* what;
        std::function<void()> event;
        SoundSource* SoundControl::*source;
    };
    const Case cases[] = {
        {"the computer's move", [&] { outlets->PlaySwipeSound(); }, &SoundControl::swipe},
        {"a punch", [&] { sounds->PlayNamed("hit"); }, &SoundControl::hit},
        {"a won match", [&] { sounds->PlayNamed("Win"); }, &SoundControl::Win},
        {"a lost match", [&] { sounds->PlayNamed("Lose"); }, &SoundControl::Lose},
        {"the wheel's tick", [] { SoundControl::Play(&SoundControl::FortuneTick); },
         &SoundControl::FortuneTick},
        {"a square bomb", [] { SoundControl::Play(&SoundControl::Bomb); }, &SoundControl::Bomb},
    };
    for (const Case& c : cases) {
        SoundSource& source = *(sounds.get()->*c.source);
        const long before = Played();
        Step();
        c.event();
        EXPECT_TRUE(source.Playing(*engine)) << c.what;
        EXPECT_EQ(Played() - before, 1) << c.what;
        EXPECT_EQ(sounds->lastSoundPlayed, 0) << c.what;
        PlayOut(source);
        EXPECT_FALSE(source.Playing(*engine)) << c.what;
    }
    EXPECT_GT(sounds->lastSoundPlayed, 0) << "grows with the frames";
    const long before = Played();
    sounds->PlayNamed("kazoo");
    EXPECT_EQ(Played(), before);
    EXPECT_TRUE(log.HasError("no sound named \"kazoo\""));
}

TEST_F(SoundControlTest, ASoundStillPlayingOverlapsOnACopyOrRestartsWithoutCopies) {
    SoundSource& hit = *sounds->hit;
    ASSERT_TRUE(sounds->multiSoundOn) << "the screen lets sounds overlap";
    const long before = Played();
    sounds->playSound(&hit, 1);
    sounds->playSound(&hit, 1.5f);
    ASSERT_EQ(sounds->multiples.size(), 1u);
    SoundSource& copy = *sounds->multiples[0];
    EXPECT_EQ(copy.clip, hit.clip);
    EXPECT_FLOAT_EQ(copy.pitch, 1.5f);
    EXPECT_FLOAT_EQ(hit.pitch, 1) << "the source keeps its own pitch";
    EXPECT_TRUE(hit.Playing(*engine));
    EXPECT_TRUE(copy.Playing(*engine));
    EXPECT_EQ(Played() - before, 2);

    // Stopping the source leaves its copy playing.
    sounds->stopAll(&hit);
    EXPECT_FALSE(hit.Playing(*engine));
    EXPECT_TRUE(copy.Playing(*engine));

    // Once the copy has finished it serves again.
    PlayOut(copy);
    sounds->playSound(&hit, 1);
    sounds->playSound(&hit, 1);
    EXPECT_EQ(sounds->multiples.size(), 1u);
    EXPECT_TRUE(copy.Playing(*engine));

    // Without copies a second request restarts the sound.
    PlayOut(hit);
    sounds->multiSoundOn = false;
    const long restarted = Played();
    sounds->playSound(&hit, 1);
    sounds->playSound(&hit, 1);
    EXPECT_EQ(sounds->multiples.size(), 1u);
    EXPECT_EQ(Played() - restarted, 2);
    EXPECT_TRUE(hit.Playing(*engine));
}

TEST_F(SoundControlTest, TheSwitchSetsTheListenersVolumeAndRequestsStillRunWhenOff) {
    sounds->ToggleSound(false);
    EXPECT_EQ(engine->Audio().ListenerVolume(), 0.0f);
    const long before = Played();
    Step();
    sounds->playSound(sounds->special, 1);
    EXPECT_EQ(Played(), before) << "nothing heard";
    EXPECT_EQ(sounds->lastSoundPlayed, 0);
    EXPECT_TRUE(sounds->special->Playing(*engine)) << "the request ran";
    sounds->ToggleSound(true);
    EXPECT_EQ(engine->Audio().ListenerVolume(), SoundControl::kOnVolume) << "back on at half volume";
}

TEST_F(SoundControlTest, TheMenuAndTheMatchMusicTakeTurns) {
    sounds->MenuMusic();
    EXPECT_EQ(engine->Audio().Music(), sounds->menuMusic->clip);
    sounds->GameMusic();
    EXPECT_EQ(engine->Audio().Music(), sounds->music->clip);
    sounds->GameMusic();
    EXPECT_EQ(engine->Audio().Music(), sounds->music->clip);
    sounds->stopAll(sounds->music);
    EXPECT_EQ(engine->Audio().Music(), "");
    sounds->MenuMusic();
    EXPECT_EQ(engine->Audio().Music(), sounds->menuMusic->clip);
}

}  // namespace
}  // namespace turfswap::test
