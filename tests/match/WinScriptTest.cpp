// The end screen on the real match screen with a real match controller: the
// win and lose banners, the coins shown, the rating estimate, the trophy
// change and the online rewards stored for the home screen, all of it once per
// match, a concede that stores nothing, "Play again", and the turn-change
// helper handing the turn back after its wait.
#include "match/TurnVisualHelper.h"
#include "platform/engine/Button.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "tests/match/UIManagerFixture.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

// Town scores that follow the stored rating and grow by 10 with every match's progress.
class CountingProgression final : public OnlineProgression {
public:
    explicit CountingProgression(KeyValueStore& store) : store_(store) {}
    int32_t GetCurrentTownProgression(int32_t elo) override {
        return (elo == 0 ? store_.GetInt(Prefs::OwnElo) : elo) + 10 * static_cast<int32_t>(oldElos.size());
    }
    void AddProgress(int32_t oldElo) override { oldElos.push_back(oldElo); }
    std::vector<int32_t> oldElos;

private:
    KeyValueStore& store_;
};

class WinScriptTest : public UIManagerTest {
protected:
    void SetUp() override {
        progression = &towns;
        UIManagerTest::SetUp();
        store.SetInt(Prefs::coins, 500);
    }
    // The match ends and the end screen opens, as the board view does after the last playback.
    void End(bool won) {
        Step(1);  // the match has been in play
        manager->gameOver = true;
        ui->LaunchWinCanvas(won);
    }
    // The end screen closes without a new match (as leaving it for the menu would).
    void Close() { ui->winCanvas->activeSelf = false; }
    std::array<int32_t, 3> Pending() {
        return {store.GetInt(Prefs::OnlineRewardsCoins), store.GetInt(Prefs::OnlineRewardsProgresses),
                store.GetInt(Prefs::OnlineRewardsTrophys)};
    }

    CountingProgression towns{store};
};

TEST(WinScriptElo, ExpectationAndChangeCutTowardsZero) {
    struct Case {
        int32_t own, other;
        double expected;
        int32_t win, loss;
    };
    for (const Case& c : {Case{1500, 1500, 0.5, 16, -16}, Case{1234, 1324, 0.373, 20, -11},
                          Case{1420, 1310, 0.653, 11, -20}, Case{1200, 1200, 0.5, 16, -16}}) {
        EXPECT_NEAR(WinScript::ExpectationToWin(c.own, c.other), c.expected, 1e-3) << c.own << " " << c.other;
        EXPECT_EQ(WinScript::EloDelta(c.own, c.other, true), c.win) << c.own << " " << c.other;
        EXPECT_EQ(WinScript::EloDelta(c.own, c.other, false), c.loss) << c.own << " " << c.other;
    }
}

TEST_F(WinScriptTest, OfflineWinShowsTheBannerAndTheLevelsCoinsWithoutPaying) {
    RecordSetUps();
    StartOffline(4);
    store.SetInt("chalprogrs4", 2);  // the win check has counted this second win
    view.counts = {31, 18, 0};
    End(true);
    EXPECT_TRUE(ui->winCanvas->activeSelf);
    EXPECT_TRUE(end->didWin);
    EXPECT_EQ(end->title->text, "You win!");
    EXPECT_EQ(end->winTextImage->image, end->winSprite);
    EXPECT_TRUE(end->glow->activeSelf);
    EXPECT_TRUE(end->crowns[0]->activeSelf);
    EXPECT_EQ(end->ownCount->text, "31");
    EXPECT_EQ(end->otherCount->text, "18");
    EXPECT_EQ(end->coinDeltaText->text, "+" + std::to_string(2 * end->winReward));
    EXPECT_TRUE(end->coinGroup->activeSelf);
    EXPECT_FALSE(end->onlineGroup->activeSelf);
    EXPECT_EQ(end->playAgainLabel->text, "Play again");
    // The campaign pays its coins itself; nothing pending for the home screen.
    EXPECT_EQ(store.GetInt(Prefs::coins), 500);
    EXPECT_EQ(Pending(), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(ui->turnFade, nullptr);
    // Opened once: a second call changes nothing.
    ui->LaunchWinCanvas(false);
    EXPECT_EQ(end->title->text, "You win!");

    Step(1);
    engine->Find("End/Banner/PlayAgain")->Get<Button>()->Click(*engine);
    EXPECT_FALSE(manager->gameStarted);
    EXPECT_FALSE(ui->winCanvas->activeSelf);
    EXPECT_EQ(setup.levelsAsked, std::vector<int32_t>{4});
}

TEST_F(WinScriptTest, OfflineLossShowsZeroCoins) {
    StartOffline(2);
    view.counts = {12, 40, 0};
    End(false);
    EXPECT_FALSE(end->didWin);
    EXPECT_EQ(end->title->text, "You lose");
    EXPECT_EQ(end->winTextImage->image, end->loseSprite);
    EXPECT_FALSE(end->glow->activeSelf);
    EXPECT_FALSE(end->crowns[0]->activeSelf);
    EXPECT_EQ(end->coinDeltaText->text, "0");
    EXPECT_TRUE(end->coinGroup->activeSelf);
    EXPECT_EQ(store.GetInt(Prefs::coins), 500);
}

TEST_F(WinScriptTest, OnlineWinStoresTheRatingAndTheRewardsOncePerMatch) {
    store.SetInt(Prefs::OwnElo, 1400);
    StartOnline(true);  // 1420 against 1310
    End(true);
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1431);
    EXPECT_EQ(towns.oldElos, std::vector<int32_t>{1400});
    // Town score 1400 before; 1431 + 10 after.
    EXPECT_EQ(end->eloDeltaText->text, "+41");
    EXPECT_EQ(end->rankText->text, "1431");
    EXPECT_EQ(end->coinDeltaText->text, "+50");
    EXPECT_EQ(end->onlineProgText->text, "+3");
    EXPECT_TRUE(end->onlineGroup->activeSelf);
    EXPECT_EQ(Pending(), (std::array<int32_t, 3>{50, 3, 2}));
    EXPECT_EQ(end->playAgainLabel->text, "Continue");
    EXPECT_EQ(store.GetInt(Prefs::coins), 500);  // the home screen pays them

    // The home screen has paid; the end screen of the same match opens again: the same
    // figures, nothing stored again.
    store.SetInt(Prefs::OnlineRewardsCoins, 0);
    store.SetInt(Prefs::OnlineRewardsProgresses, 0);
    store.SetInt(Prefs::OnlineRewardsTrophys, 0);
    Close();
    ui->LaunchWinCanvas(true);
    EXPECT_EQ(end->eloDeltaText->text, "+41");
    EXPECT_EQ(end->coinDeltaText->text, "+50");
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1431);
    EXPECT_EQ(towns.oldElos.size(), 1u);
    EXPECT_EQ(Pending(), (std::array<int32_t, 3>{0, 0, 0}));

    // The next match counts again.
    engine->CallOperation("WinScript.PlayAgain");
    EXPECT_FALSE(manager->isOnline);
    StartOnline(true);
    End(false);
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1400);  // 1420 - 20
    EXPECT_EQ(Pending(), (std::array<int32_t, 3>{10, 1, 0}));
    EXPECT_EQ(towns.oldElos, (std::vector<int32_t>{1400, 1431}));
}

TEST_F(WinScriptTest, ConcedeShowsTheLossAndStoresNoReward) {
    store.SetInt(Prefs::OwnElo, 1420);
    StartOnline(true);
    Step(1);
    engine->CallOperation("UIManager.Leave");
    EXPECT_TRUE(ui->winCanvas->activeSelf);
    EXPECT_EQ(end->title->text, "You lose");
    EXPECT_EQ(end->winTextImage->image, end->loseSprite);
    EXPECT_EQ(end->coinDeltaText->text, "+0");
    EXPECT_FALSE(end->coinGroup->activeSelf);
    EXPECT_EQ(end->onlineProgText->text, "+0");
    EXPECT_EQ(Pending(), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_FALSE(end->skipRewards);
    // The loss still counts for the rating.
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1400);
    EXPECT_EQ(towns.oldElos, std::vector<int32_t>{1420});
}

TEST_F(WinScriptTest, FillerMatchEstimatesTheRatingAgainstItsStandIn) {
    struct Case {
        bool won;
        int32_t elo;
        std::array<int32_t, 3> pending;
        const char* trophies;
    };
    // 1234 against 1324: +20 or -11; the town score moves with the rating and the match.
    for (const Case& c : {Case{true, 1254, {50, 3, 2}, "+30"}, Case{false, 1223, {10, 1, 0}, "-1"}}) {
        store.SetInt(Prefs::OwnElo, 1234);
        store.SetInt(Prefs::OnlineRewardsTrophys, 0);
        towns.oldElos.clear();
        room.inRoom = false;
        room.filler = PlayerData{"Rival", 1324, "1", "rival-id"};
        board->SetUpBoard(7, 4242, 0);
        manager->PreGameSetup(true);
        manager->StartTheGame();
        ui->GameStarted();
        ASSERT_TRUE(manager->InFillerGame());
        End(c.won);
        EXPECT_EQ(store.GetInt(Prefs::OwnElo), c.elo) << c.won;
        EXPECT_EQ(Pending(), c.pending) << c.won;
        EXPECT_EQ(end->eloDeltaText->text, c.trophies) << c.won;
        EXPECT_EQ(towns.oldElos, std::vector<int32_t>{1234}) << c.won;
        EXPECT_EQ(end->eloDeltaText->color.g, c.won ? 1.0f : WinScript::kLossColor.g) << c.won;
        manager->ResetGame();
    }
}

TEST_F(WinScriptTest, TestWinOpensAWonScreenOnce) {
    StartOffline(1);
    end->testWin = true;
    Step(1);
    EXPECT_TRUE(ui->winCanvas->activeSelf);
    EXPECT_TRUE(end->didWin);
    EXPECT_FALSE(end->testWin);
    // The developer's screen shows the trophy change and the rank as well.
    EXPECT_TRUE(end->onlineGroup->activeSelf);
    EXPECT_FALSE(end->progressRow->activeSelf);
}

TEST_F(WinScriptTest, TurnHelperHandsTheTurnBackAfterItsWait) {
    TurnVisualHelper helper(*engine);
    StartOffline(1);
    const int32_t target = manager->winIntCond;
    engine->CallOperation("TurnVisualHelper.StartAnim");
    Step(static_cast<int>(TurnVisualHelper::kTurnChangeSeconds * 60) - 6);
    EXPECT_EQ(manager->winIntCond, target);
    Step(12);
    EXPECT_EQ(manager->winIntCond, target - 1);
}

}  // namespace
}  // namespace turfswap::test
