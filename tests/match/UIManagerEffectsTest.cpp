// The match screen's effects on the real screen: the snores over a computer
// that passes its turns and the lightning at the head of the colouring bar.
// The strikes are drawn to match_hud_lightning*.png in the test's build
// folder for a look.
#include "platform/engine/Animator.h"
#include "platform/engine/Slider.h"
#include "rules/CustomRules.h"
#include "tests/match/UIManagerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace turfswap::test {
namespace {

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

}  // namespace
}  // namespace turfswap::test
