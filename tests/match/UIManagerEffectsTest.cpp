// The match screen's effects on the real screen: the snores over a computer
// that passes its turns, the lightning at the head of the colouring bar, and
// the developer setting that shows a test emote. The strikes are drawn to
// match_hud_lightning*.png in the test's build folder for a look.
#include "platform/engine/Animator.h"
#include "platform/engine/Slider.h"
#include "rules/CustomRules.h"
#include "tests/match/UIManagerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace turfswap::test {
namespace {

// Answers scripted integers and records the ranges asked for.
class RangeRecorder final : public PlatformRandom {
public:
    void InitState(int32_t) override {}
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        ranges.emplace_back(minInclusive, maxExclusive);
        if (answers.empty()) return minInclusive;
        const int32_t value = answers.front();
        answers.erase(answers.begin());
        return value;
    }
    float RangeFloat(float minInclusive, float) override { return minInclusive; }
    std::vector<int32_t> answers;
    std::vector<std::pair<int32_t, int32_t>> ranges;
};

class UIManagerEffects : public UIManagerTest {
protected:
    SceneObject& Right() { return *engine->CurrentScene().Find("BoardWorld/BottomEdge/RightCharacter"); }
    Vec2 HeadOf(SceneObject& character) { return character.Find("Head")->WorldPosition(); }
    // A campaign level whose computer passes its turns, with the computer on turn.
    void StartSleepyLevel() {
        StartOffline(2);
        board->ruleSet = CustomRules::kStartLayout;
        ASSERT_TRUE(CustomRules::ComputerSkipsTurns(*board));
        Step(40);  // both characters stepped in
        board->turn = manager->offlineTurn = 2;
        manager->VisualTurnChanged();
    }
    // The point of an interface object on screen, in pixels.
    static Vec2 ScreenPoint(const SceneObject& o, Vec2 local) { return o.PixelMatrix().Apply(local); }
    static float ScaleOf(Animator& lightning, const char* child) {
        return lightning.Owner().Find(child)->scale.x;
    }
    RangeRecorder random;  // wired in by the tests that draw
};

TEST_F(UIManagerEffects, AComputerThatPassesSnoresAboveItsHeadUntilTheResult) {
    StartSleepyLevel();
    SceneObject& snores = *ui->sleepEffect;
    ASSERT_TRUE(snores.activeSelf);
    const Vec2 head = HeadOf(Right());
    EXPECT_NEAR(snores.WorldPosition().x, head.x + UIManager::kSleepSide, 1e-4f);
    EXPECT_NEAR(snores.WorldPosition().y, head.y + UIManager::kSleepRise, 1e-4f);
    EXPECT_EQ(snores.Get<Animator>()->Current(), "Snore");
    // The Zs drift up while it sleeps.
    const float first = snores.Find("Z1")->position.y;
    Step(30);
    EXPECT_GT(snores.Find("Z1")->position.y, first);

    // Its turn passes to the player; the next time it is on turn it sleeps on, the clip running.
    scheduler.AdvanceFrame(1.6f);
    ASSERT_EQ(manager->offlineTurn, 1);
    EXPECT_TRUE(snores.activeSelf);
    const float time = snores.Get<Animator>()->Time();
    board->turn = manager->offlineTurn = 2;
    manager->VisualTurnChanged();
    EXPECT_FLOAT_EQ(snores.Get<Animator>()->Time(), time);

    // It wakes up to the end screen, and a new match starts without snores.
    ui->LaunchWinCanvas(true);
    EXPECT_FALSE(snores.activeSelf);
    manager->ResetGame();
    StartOffline(1);
    EXPECT_FALSE(snores.activeSelf);
}

TEST_F(UIManagerEffects, AComputerThatMovesDoesNotSnore) {
    StartOffline(2);
    Step(40);
    board->turn = manager->offlineTurn = 2;
    manager->VisualTurnChanged();
    EXPECT_FALSE(ui->sleepEffect->activeSelf);
}

TEST_F(UIManagerEffects, LightningStrikesAtTheHeadOfTheColouringBarOnTheTakersSide) {
    StartOffline(1);
    view.counts = {10, 8, 31};
    Step(2);
    ASSERT_GT(ui->tessaroSlider->Value(), 0.2f);
    struct Case {
        int32_t type;
        bool specials;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{1, true}, Case{2, false}}) {
        Animator& struck = *(c.type == 1 ? ui->lightning1 : ui->lightning2);
        Animator& other = *(c.type == 1 ? ui->lightning2 : ui->lightning1);
        other.Play(*engine, "lightnin");
        Step(40);  // the other side's strike is over
        ui->AnimateLightning(c.type, c.specials);
        EXPECT_EQ(struck.Current(), "lightnin") << c.type;
        EXPECT_EQ((c.type == 1 ? ui->bolt1 : ui->bolt2)->activeSelf, c.specials) << c.type;
        Step(4);
        // A picture of each side's strike with its bolt, for a look (in the test's build folder).
        if (c.specials) {
            EXPECT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/match_hud_lightning" +
                                           std::to_string(c.type) + ".png"));
        }
        EXPECT_GT(ScaleOf(struck, "Spark"), 0.5f) << c.type;
        EXPECT_FLOAT_EQ(ScaleOf(other, "Spark"), 0) << c.type;
        // It stands where the bar's fill ends.
        const SceneObject& fill = *ui->tessaroSlider->Owner().Children().front();
        const Vec2 head = ScreenPoint(fill, {fill.RectMax().x, (fill.RectMin().y + fill.RectMax().y) / 2});
        const SceneObject& strike = struck.Owner();
        const Vec2 at = ScreenPoint(strike, (strike.RectMin() + strike.RectMax()) * 0.5f);
        EXPECT_NEAR(at.x, head.x, 1.0f);
        EXPECT_NEAR(at.y, head.y, 1.0f);
        // And goes out by itself.
        Step(40);
        EXPECT_FLOAT_EQ(ScaleOf(struck, "Spark"), 0);
        EXPECT_FLOAT_EQ(ScaleOf(struck, "Bolt"), 0);
    }
}

TEST_F(UIManagerEffects, TheTesterSettingShowsOneRandomEmoteThatIsNotSent) {
    random.answers = {9, 1};  // the last type, the opponent's slot
    Rewire([&](SceneParts& parts) { parts.random = &random; });
    ui->matchScreen->values["tester"] = true;
    StartOnline(true);
    Step(40);
    EXPECT_FALSE(ui->tester);
    ASSERT_EQ(ui->topUi->Children().size(), 1u);
    EXPECT_EQ(random.ranges, (std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {0, 2}}));
    EXPECT_TRUE(room.emotesSent.empty());
    // Over the opponent: its bubble is mirrored.
    EXPECT_LT(ui->topUi->Children().front()->scale.x, 0);
    // Once per match start: nothing more until the next one.
    Step(150);
    EXPECT_TRUE(ui->topUi->Children().empty());
    manager->ResetGame();
    ui->matchScreen->values["tester"] = false;
    StartOnline(true);
    Step(5);
    EXPECT_TRUE(ui->topUi->Children().empty());
    // Set from code, it shows at the next frame of a match.
    ui->tester = true;
    Step(1);
    EXPECT_EQ(ui->topUi->Children().size(), 1u);
    EXPECT_FALSE(ui->tester);
}

}  // namespace
}  // namespace turfswap::test
