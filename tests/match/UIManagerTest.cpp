// The in-match interface on the real match screen with a real match
// controller: who is shown where, the ratings, the timer, the rule header,
// the counters and bars, the board tint, the turn display, notices and the
// opening of the end screen.
#include "match/HudRules.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Slider.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "tests/match/UIManagerFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace turfswap::test {
namespace {

// The text is blank down to and including 9.0 and a digit from there on. The digit is the whole
// second below the time left, so 8.99 and 8.2 both show 8 and exactly 1.0 already shows 0. Time
// past zero stays at 0 and never turns into a negative number.
TEST(HudRules, TimerShowsWholeSecondsBelowNine) {
    struct Case {
        float secondsLeft;
        const char* shown;
    };
    for (const Case& c : {Case{30, ""}, Case{9.5f, ""}, Case{9.0f, ""}, Case{8.99f, "8"}, Case{8.2f, "8"},
                          Case{1.0f, "0"}, Case{0.3f, "0"}, Case{0.0f, "0"}, Case{-0.4f, "0"}})
        EXPECT_EQ(HudRules::TimerText(c.secondsLeft), c.shown) << c.secondsLeft;
}

// The colour names the leader and the alpha tells how strong the lead is, so the two are checked
// apart. Being behind, player 1's share of 0.3 against a target of 0.99 gives 0.6 * (1 - 0.303),
// about 0.418.
TEST(HudRules, TintFollowsTheLeaderOnceNoGreyIsLeft) {
    const Color p1{0, 0, 1, 1}, p2{1, 0, 0, 1};
    // The opponent leads 0.7 to 0.3 with the target at 0.99 of its start.
    const Color behind = HudRules::ShadeColor(0.3f, 0.7f, 0.99f, false, p1, p2);
    // The alpha is replaced by 1 before comparing, since the returned one carries the strength of
    // the tint.
    EXPECT_EQ((Color{behind.r, behind.g, behind.b, 1}), p2);
    EXPECT_NEAR(behind.a, 0.6f * (1 - 0.3f / 0.99f), 1e-4f);
    EXPECT_NEAR(behind.a, 0.42f, 0.005f);
    // The shares need not add up to 1: 0.6 of 0.6 + 0.2 makes 0.75, which is above the target of
    // 0.5.
    const Color ahead = HudRules::ShadeColor(0.6f, 0.2f, 0.5f, false, p1, p2);
    EXPECT_EQ((Color{ahead.r, ahead.g, ahead.b, 1}), p1);
    EXPECT_NEAR(ahead.a, 0.6f, 1e-4f);  // 0.75 / 0.5 clamps to full strength
    // The same shares as in the first call, but with the fourth argument true the result is fully
    // transparent white, whoever leads.
    EXPECT_EQ(HudRules::ShadeColor(0.3f, 0.7f, 0.99f, true, p1, p2), (Color{1, 1, 1, 0}));
}

// Turn 0, before anybody has moved, counts as player 1's turn. Flipping swaps the two slots, so
// for the second player turn 2 lands in slot 1, its own side.
TEST(HudRules, MoverSlotKeepsTheLocalPlayerLeft) {
    EXPECT_EQ(HudRules::MoverSlot(0, false), 1);
    EXPECT_EQ(HudRules::MoverSlot(1, false), 1);
    EXPECT_EQ(HudRules::MoverSlot(2, false), 2);
    EXPECT_EQ(HudRules::MoverSlot(0, true), 2);
    EXPECT_EQ(HudRules::MoverSlot(1, true), 2);
    EXPECT_EQ(HudRules::MoverSlot(2, true), 1);
}

// The left name comes from the stored nickname, which the fixture writes after it has built the
// interface, so it has to be read at the match start or later. The bot's name carries the level
// number.
TEST_F(UIManagerTest, OfflineTheLocalPlayerIsLeftWithoutRatings) {
    StartOffline(2);
    EXPECT_EQ(ui->leftName->text, "Ada");
    EXPECT_EQ(ui->rightName->text, "Bot 2");
    EXPECT_EQ(ui->leftRank->text, "");
    EXPECT_EQ(ui->rightRank->text, "");
    EXPECT_FALSE(ui->leftRankGroup->activeSelf);
    EXPECT_EQ(ui->menuButtonConcedeText->text, "Quit");
    EXPECT_TRUE(ui->matchScreen->activeSelf);
}

// Both rounds use the same room with the same two ratings; what changes is which client is local.
// Names and ratings have to swap sides together, or a player would see the opponent's rating under
// its own name.
TEST_F(UIManagerTest, OnlineEachClientSeesItselfLeftWithItsOwnRating) {
    struct Case {
        bool master;
        const char* left;
        const char* right;
        const char* leftElo;
        const char* rightElo;
    };
    for (const Case& c :
         {Case{true, "Mira", "Oskar", "1420", "1310"}, Case{false, "Oskar", "Mira", "1310", "1420"}}) {
        StartOnline(c.master);
        EXPECT_EQ(ui->leftName->text, c.left) << "master " << c.master;
        EXPECT_EQ(ui->rightName->text, c.right);
        EXPECT_EQ(ui->leftRank->text, c.leftElo);
        EXPECT_EQ(ui->rightRank->text, c.rightElo);
        EXPECT_TRUE(ui->leftRankGroup->activeSelf);
        EXPECT_EQ(ui->menuButtonConcedeText->text, "Concede");
        // The controller and the interface are shared by both rounds, so the match is reset before
        // the next one starts.
        manager->ResetGame();
    }
    // A rating that is missing, or not a number, shows 0.
    room.slaveProperties = PlayerProperties{{"visuals", "3,-1,-1,-1,-1"}};
    // The leading 12 is not taken as a rating: the whole text has to be a number. The other
    // player's properties exist but hold no rating at all, which ends in the same 0.
    room.masterProperties = PlayerProperties{{"elo", "12ab"}};
    StartOnline(true);
    EXPECT_EQ(ui->leftRank->text, "0");
    EXPECT_EQ(ui->rightRank->text, "0");
}

// The backgrounds of the player's town, as the towns give them: a sky and no near layer.
struct TownBackgrounds final : MatchTowns {
    std::vector<std::string> OnlineBackgrounds() override { return {"bg_town_sky_day.svg", ""}; }
};

class UIManagerTowns : public UIManagerTest {
protected:
    void SetUp() override {
        // Has to come before the base set-up, which hands the pointer to the interface when it
        // builds it; set later, the interface would keep a null one.
        towns = &townLayers;
        UIManagerTest::SetUp();
    }
    TownBackgrounds townLayers;
};

TEST_F(UIManagerTowns, AnOnlineMatchShowsItsTownsBackgroundsAndAnEmptyOneHidesItsLayer) {
    StartOnline(true);
    // One entry for each layer the towns can fill. The empty second name switches its object off
    // instead of leaving an object without a picture.
    ASSERT_EQ(ui->backgrounds.size(), 2u);
    EXPECT_TRUE(ui->backgrounds[0]->Owner().activeSelf);
    EXPECT_EQ(ui->backgrounds[0]->image, "bg_town_sky_day.svg");
    EXPECT_FALSE(ui->backgrounds[1]->Owner().activeSelf);
    manager->ResetGame();
    // A level takes its map's backgrounds, never the town's (here no campaign: none).
    StartOffline(1);
    EXPECT_FALSE(ui->backgrounds[0]->Owner().activeSelf);
    EXPECT_FALSE(ui->backgrounds[1]->Owner().activeSelf);
}

TEST_F(UIManagerTest, TimerRunsOnlyOnlineAndShowsTheLastSeconds) {
    StartOffline(1);
    Step(1);
    EXPECT_EQ(ui->timerText->text, "");
    EXPECT_FALSE(ui->timerGroup->activeSelf);
    manager->ResetGame();

    board->SetUpBoard(7, 4242, 0);
    manager->PreGameSetup(true);  // no room: a filler match, timed on the local clock
    manager->StartTheGame();
    ui->GameStarted();
    struct Case {
        float secondsLeft;
        const char* shown;
    };
    for (const Case& c : {Case{9.5f, ""}, Case{8.2f, "8"}, Case{0.3f, "0"}}) {
        manager->fillerTurnTimeLeft = c.secondsLeft;
        // A frame of zero length refreshes the text without using up any of the time just set.
        ui->Tick(0);
        EXPECT_EQ(ui->timerText->text, c.shown) << c.secondsLeft;
        // The group is visible exactly when there is text: an empty string starts with its
        // terminator.
        EXPECT_EQ(ui->timerGroup->activeSelf, *c.shown != '\0');
    }
}

// No match is started here. The text is built from the stored win count at each call, so changing
// the store between the cases is enough. Two wins reach Hard and further wins stay there, while
// the rule's body is the same at every difficulty.
TEST_F(UIManagerTest, RuleHeaderNamesTheLevelAndItsDifficultyByWins) {
    struct Case {
        int32_t wins;
        const char* title;
    };
    for (const Case& c : {Case{0, "<color=#FFFFFF>Level 3</color> - <color=#2DFF3C>Easy</color>"},
                          Case{1, "<color=#FFFFFF>Level 3</color> - <color=#F9FF2D>Medium</color>"},
                          Case{2, "<color=#FFFFFF>Level 3</color> - <color=#FF442D>Hard</color>"},
                          Case{5, "<color=#FFFFFF>Level 3</color> - <color=#FF442D>Hard</color>"}}) {
        store.SetInt("chalprogrs3", c.wins);
        const std::array<std::string, 2> text = ui->GetRuleText(3);
        EXPECT_EQ(text[0], c.title) << c.wins << " wins";
        EXPECT_EQ(text[1], "Rule\nline two");
    }
}

TEST_F(UIManagerTest, RulesPanelOfALevelIsOnePressAway) {
    StartOffline(3);
    // This fills in the text and offers the button, but the panel itself stays closed until the
    // player asks for it.
    ui->ToggleRulesIngame(3);
    EXPECT_TRUE(ui->infoButton->activeSelf);
    EXPECT_FALSE(ui->inGameRuleText->activeSelf);
    EXPECT_EQ(ui->ruleBody->text, "Rule\nline two");
    engine->CallOperation("UIManager.ShowRules");
    EXPECT_TRUE(ui->inGameRuleText->activeSelf);
    engine->CallOperation("UIManager.HideRules");
    EXPECT_FALSE(ui->inGameRuleText->activeSelf);
    // Online and filler matches have no rules to show.
    ui->ClearRuleText();
    EXPECT_FALSE(ui->infoButton->activeSelf);
    engine->CallOperation("UIManager.ShowRules");
    // The operation can still be called while its button is hidden, so it has to do nothing by
    // itself once the text is cleared.
    EXPECT_FALSE(ui->inGameRuleText->activeSelf);
}

TEST_F(UIManagerTest, CountersLeaveOutTilesStillFlying) {
    StartOffline(1);
    const float target = static_cast<float>(manager->winIntCond);
    view.counts = {20, 15, 14};
    view.ownFlying = 3;
    view.enemyFlying = 2;
    view.greyFlying = 4;
    Step(1);
    // Flyers come off the players' counts but are added to the grey one: 20 - 3 = 17, 15 - 2 = 13
    // and 14 + 4 = 18.
    EXPECT_EQ(ui->leftCountText->text, "17");
    EXPECT_EQ(ui->rightCountText->text, "13");
    EXPECT_EQ(ui->tessaroCountText->text, "18");
    EXPECT_NEAR(ui->tessaroSlider->Value(), 1 - 18.0f / ui->startEmptyCount, 1e-5f);
    EXPECT_EQ(ui->lateGameCounter->text, std::to_string(manager->winIntCond));
    // The bars ease towards count / target by 7 x the frame time.
    EXPECT_NEAR(ui->domSliders[0]->Value(), 17 / target * 7.0f / 60, 1e-4f);
    // Two seconds of frames. With 7/60 of the remaining gap closed in each, less than a millionth
    // of it is left, far inside the tolerance.
    Tick(120);
    EXPECT_NEAR(ui->domSliders[0]->Value(), 17 / target, 1e-4f);
    EXPECT_NEAR(ui->domSliders[1]->Value(), 13 / target, 1e-4f);
    // Every grey tile painted: the count goes blank and the bar is full.
    view.counts = {30, 19, 0};
    // The flyers have to be cleared along with the counts: four grey ones still in the air would
    // keep the grey count at 4 instead of blank.
    view.greyFlying = view.ownFlying = view.enemyFlying = 0;
    Step(1);
    EXPECT_EQ(ui->tessaroCountText->text, "");
    EXPECT_FLOAT_EQ(ui->tessaroSlider->Value(), 1);
}

// The counts are ordered player 1, player 2, grey. The local client is player 2 on a flipped view,
// so the second entry, 21, belongs on the left.
TEST_F(UIManagerTest, SecondOnlinePlayerSeesItsOwnCountLeft) {
    StartOnline(false);
    view.counts = {12, 21, 16};
    Step(1);
    EXPECT_EQ(ui->leftCountText->text, "21");
    EXPECT_EQ(ui->rightCountText->text, "12");
}

TEST_F(UIManagerTest, BoardTintTakesTheLeadersColourOnceNoGreyIsLeft) {
    StartOffline(1);
    manager->maxWinCond = 1000;
    manager->winIntCond = 991;  // winCondition 0.99
    view.counts = {20, 29, 0};
    view.dominance = {0.3f, 0.7f};
    Step(1);
    const Color tint = ui->shade->color;
    EXPECT_EQ((Color{tint.r, tint.g, tint.b, 1}), ui->p2shadeColor);
    EXPECT_NEAR(tint.a, 0.6f * (1 - 0.3f / 0.99f), 1e-4f);
    // Grey tiles still on the board: no tint.
    view.counts[2] = 1;
    // A single grey tile removes the tint, although the shares and the target are unchanged.
    Step(1);
    EXPECT_FLOAT_EQ(ui->shade->color.a, 0);
}

TEST_F(UIManagerTest, TurnDisplayLightsTheSideOnTurn) {
    StartOffline(1);
    ASSERT_EQ(manager->Turn(), 1);
    EXPECT_TRUE(ui->TurnNoticeShowing());
    // Taken from the live board, not from the scripted view, whose counts still say that no tile
    // is owned. The text is the target less the tiles player 1 already has.
    const int32_t own = board->GetRealTileCount()[0];
    EXPECT_EQ(ui->winCounter->text, std::to_string(manager->winIntCond - own) + " to win");
    EXPECT_EQ(ui->ownTurnLight->Current(), "LightOn");
    EXPECT_EQ(ui->otherTurnLight->Current(), "LightOff");
    EXPECT_EQ(ui->leftName->color, (Color{1, 1, 1, 1}));
    EXPECT_NE(ui->rightName->color, (Color{1, 1, 1, 1}));
    // The notice goes by itself.
    Tick(60);
    EXPECT_FALSE(ui->TurnNoticeShowing());

    manager->offlineTurn = 2;
    // The display is brought up to date by this call, after the controller's turn has moved on.
    // The notice is for the local player's turn, so it stays away now.
    ui->TurnChangeCompleted();
    EXPECT_FALSE(ui->TurnNoticeShowing());
    EXPECT_EQ(ui->ownTurnLight->Current(), "LightOff");
    EXPECT_EQ(ui->otherTurnLight->Current(), "LightOn");
    EXPECT_EQ(ui->rightName->color, (Color{1, 1, 1, 1}));
    EXPECT_NE(ui->leftName->color, (Color{1, 1, 1, 1}));
    EXPECT_NE(ui->domFills[0]->color, ui->domFills[1]->color);
    // Once the match is over the display stays as it was.
    manager->gameOver = true;
    // The turn goes back to player 1 after the match has ended, so a display that still followed
    // it would light the left name again.
    manager->offlineTurn = 1;
    ui->TurnChangeCompleted();
    EXPECT_EQ(ui->rightName->color, (Color{1, 1, 1, 1}));
}

TEST_F(UIManagerTest, BoardDarkensWhileTheOpponentMoves) {
    StartOffline(1);
    ASSERT_NE(ui->turnFade, nullptr);
    SpriteRenderer* fade = ui->turnFade->Get<SpriteRenderer>();
    ASSERT_NE(fade, nullptr);
    ui->HideTurnNotice();
    // The darkening follows the turn the view is showing. The controller's own turn is still
    // player 1's here.
    view.visualTurn = 2;
    Tick(120);
    EXPECT_NEAR(fade->color.a, UIManager::kTurnFadeAlpha, 1e-3f);
    view.visualTurn = 1;
    Tick(120);
    EXPECT_NEAR(fade->color.a, 0, 1e-3f);
    // A second match start keeps the one overlay.
    ui->GameStarted();
    // A second overlay would make this 8 and darken the board twice.
    EXPECT_EQ(ui->boardWorld->Children().size(), 7u);  // shade, four marks, the emotes, the overlay
}

TEST_F(UIManagerTest, NoticeOverTheBoardFadesAfterAMoment) {
    StartOffline(1);
    ui->ShowNotice("notice.turnPasses");
    EXPECT_TRUE(ui->notice->activeSelf);
    EXPECT_EQ(ui->noticeText->text, "No swap left: the turn passes");
    Tick(80);  // 1.33 s
    EXPECT_TRUE(ui->notice->activeSelf);
    EXPECT_FLOAT_EQ(ui->noticeText->color.a, 1);
    Tick(40);  // 2 s
    EXPECT_FALSE(ui->notice->activeSelf);
    // A text that is no known key is shown as it stands.
    ui->ShowNotice("A text of its own");
    EXPECT_EQ(ui->noticeText->text, "A text of its own");
}

TEST_F(UIManagerTest, CounterBumpsEaseBack) {
    StartOffline(1);
    // Each bump sets its own object to a larger scale at once, and the following ticks bring it
    // back to 1. The right counter is never bumped and has to stay at 1 throughout.
    ui->BumpOwnScore();
    ui->BumpCounter();
    EXPECT_FLOAT_EQ(ui->leftCountText->Owner().scale.x, UIManager::kCounterBump);
    EXPECT_FLOAT_EQ(ui->earlyGameCounterObj->scale.x, UIManager::kGroupBump);
    Tick(1);
    EXPECT_LT(ui->leftCountText->Owner().scale.x, UIManager::kCounterBump);
    Tick(180);
    EXPECT_NEAR(ui->leftCountText->Owner().scale.x, 1, 1e-3f);
    EXPECT_NEAR(ui->earlyGameCounterObj->scale.x, 1, 1e-3f);
    EXPECT_FLOAT_EQ(ui->rightCountText->Owner().scale.x, 1);
}

// One operation with two outcomes: a level ends and its screen closes, while an online match
// counts as lost and stays on screen under the end screen.
TEST_F(UIManagerTest, LeaveQuitsALevelAndConcedesOnline) {
    StartOffline(1);
    engine->CallOperation("UIManager.Leave");
    EXPECT_FALSE(manager->gameStarted);
    EXPECT_FALSE(ui->matchScreen->activeSelf);

    StartOnline(true);
    engine->CallOperation("UIManager.Leave");
    EXPECT_TRUE(manager->gameOver);
    EXPECT_TRUE(ui->winCanvas->activeSelf);
    EXPECT_EQ(end->title->text, "You lose");
}

TEST_F(UIManagerTest, AnOpponentWhoLeavesARunningMatchHandsTheLocalPlayerTheWin) {
    for (bool master : {true, false}) {
        StartOnline(master);
        // The room lives through both rounds and its list keeps growing, so the first round's
        // winner would show up in the second.
        room.declared.clear();
        // Gone inactive, the opponent may come back within the room's time-to-live.
        room.PlayerActivity(master ? "Oskar" : "Mira", true);
        EXPECT_TRUE(log.Has(std::string("OnRelayPlayerActivityChanged() for ") + (master ? "Oskar" : "Mira") +
                            " IsInactive: True"));
        EXPECT_FALSE(manager->gameOver);
        EXPECT_TRUE(room.declared.empty());
        // Leaving for good is what ends the match. The winner is the local player's number, 1 for
        // the master and 2 for the other client.
        room.PlayerLeft(master ? "Oskar" : "Mira");
        EXPECT_TRUE(manager->gameOver);
        EXPECT_EQ(manager->winner, master ? 1 : 2);
        EXPECT_EQ(room.declared, (std::vector<int32_t>{master ? 1 : 2})) << "master " << master;
        EXPECT_TRUE(ui->winCanvas->activeSelf);
        EXPECT_EQ(end->title->text, "You win!");
        manager->ResetGame();
    }
}

TEST_F(UIManagerTest, AnOpponentGoneOutsideARunningMatchChangesNothing) {
    struct Case {
        const char* when;
        std::function<void()> before;
        // True sends the opponent away for good; false reports it as active again, which is the
        // one case that must not count as leaving.
        bool inactive = true;
    };
    const Case cases[] = {
        {"it comes back", [] {}, false},
        {"the countdown shows", [&] { room.countdown = true; }},
        {"the match is conceded", [&] { manager->Concede(); }},
        {"the opponent has won, its last move still playing",
         [&] {
             // Set by hand so that the match is decided while the end screen is still closed. The
             // opponent's departure must neither open it nor turn the loss into a win.
             manager->gameOver = true;
             manager->winner = 2;
         }},
        {"the match was left", [&] { manager->ResetGame(); }},
    };
    for (const Case& c : cases) {
        StartOnline(true);
        c.before();
        // Taken after the case's own step, since some of those steps end the match or open the end
        // screen themselves. What is checked is that the departure adds nothing to that.
        const bool over = manager->gameOver;
        const bool endShown = ui->winCanvas->activeSelf;
        const std::string title = end->title->text;
        room.declared.clear();
        if (c.inactive)
            room.PlayerLeft("Oskar");
        else
            room.PlayerActivity("Oskar", false);
        EXPECT_TRUE(room.declared.empty()) << c.when;
        EXPECT_EQ(manager->gameOver, over) << c.when;
        EXPECT_EQ(ui->winCanvas->activeSelf, endShown) << c.when;
        EXPECT_EQ(end->title->text, title) << c.when;
        // Left on, the countdown would hold off the departure in the later cases too, and they
        // would pass for the wrong reason.
        room.countdown = false;
        manager->ResetGame();
    }
    // A filler match has no room, so nobody can leave it.
    board->SetUpBoard(7, 4242, 0);
    room.inRoom = false;
    manager->PreGameSetup(true);
    manager->StartTheGame();
    // The name is the filler's own, so even a departure that matches the opponent shown must not
    // end this match.
    room.PlayerLeft("Rival");
    EXPECT_FALSE(manager->gameOver);
}

}  // namespace
}  // namespace turfswap::test
