// The match-found countdown on the match screen, frame by frame on the
// simulated clock: three seconds of digits that shrink within each second,
// the saving notice, the transition just before the end, the panel gone and
// the match begun after it; matchmaking counts it as showing meanwhile.
#include "meta/MatchFoundPopup.h"
#include "meta/RpsDemoConnect.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/net/RoomClient.h"
#include "tests/meta/StartFixture.h"
#include "tests/support/FakeFillerPool.h"
#include "tests/support/FakeRandom.h"

namespace turfswap::test {
namespace {

class MatchFoundPopupTest : public StartFixture {
protected:
    void SetUp() override {
        StartFixture::SetUp();
        engine->LoadScene("match");
        popup = std::make_unique<MatchFoundPopup>(*engine, matchmaking);
    }
    void TearDown() override {
        popup.reset();
        StartFixture::TearDown();
    }
    // Seconds of frames of 1/60 s.
    void Run(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame)
            popup->Update(1.0f / 60.0f);
    }

    NetLoop loop{1};
    ScriptedRandom random;
    FixedFillerPool pool{random};
    RoomClient client{loop, nullptr};
    RpsDemoConnect matchmaking{RpsDemoConnectServices{client, store, log, random, pool}};
    std::unique_ptr<MatchFoundPopup> popup;
};

TEST_F(MatchFoundPopupTest, CountsThreeSecondsAndThenStartsTheMatch) {
    EXPECT_FALSE(popup->locked());
    popup->MatchFound(true, false);
    EXPECT_TRUE(popup->locked());
    EXPECT_TRUE(matchmaking.Room().CountdownShowing());
    EXPECT_TRUE(popup->savingText->activeSelf);
    struct Step {
        float seconds;  // more frames
        const char* digits;
        float scale;
        bool transition;
    };
    for (const Step& step : {Step{0.5f, "3", 0.85f, false}, Step{1.0f, "2", 0.85f, false},
                             Step{1.25f, "1", 0.775f, false}, Step{0.15f, "1", 0.73f, true}}) {
        Run(step.seconds);
        EXPECT_EQ(popup->counterText->text, step.digits) << popup->countDown;
        EXPECT_NEAR(popup->counter->scale.x, step.scale, 0.01f) << popup->countDown;
        EXPECT_EQ(popup->transition->activeSelf, step.transition) << popup->countDown;
    }
    Run(0.2f);
    EXPECT_FALSE(popup->locked());
    EXPECT_FALSE(matchmaking.Room().CountdownShowing());
    EXPECT_FALSE(popup->transition->activeSelf);
}

TEST_F(MatchFoundPopupTest, AFillerCountdownShowsNoSavingNoticeAndClearsItsFlag) {
    popup->MatchFound(false, true);
    EXPECT_TRUE(popup->filler);
    EXPECT_FALSE(popup->savingText->activeSelf);
    Run(3.1f);
    EXPECT_FALSE(popup->locked());
    EXPECT_FALSE(popup->filler);
}

}  // namespace
}  // namespace turfswap::test
