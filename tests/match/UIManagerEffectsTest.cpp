// The match screen's effects on the real screen: the snores over a computer
// that passes its turns.
#include "platform/engine/Animator.h"
#include "rules/CustomRules.h"
#include "tests/match/UIManagerFixture.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace turfswap::test
