// The match controller on a live board with a simulated frame loop: the win
// target and its shrink, the computer's free opening moves, the win check and
// the campaign's progress, a dead board, a filler match's clock and opponent,
// and leaving a level.
#include "match/MoveManager.h"
#include "profile/Prefs.h"
#include "tests/match/MoveManagerFakes.h"
#include "tests/support/FakeRandom.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

// Drives one match controller by hand and reads the outcome from its public fields and from
// recording fakes for the view, screen, campaign, analytics, room and store. A board is drawn or
// seeded first, then a match is started on it, then single steps such as VisualTurnChanged,
// CheckWinners or ResetGame are called directly. Delayed effects arrive only when
// scheduler.AdvanceFrame moves time on, while the filler clock runs through Update. In offline
// matches the turn lives in both board->turn and manager->offlineTurn, and the two must agree.
class MoveManagerFlow : public MoveManagerTest {
protected:
    void SetUp() override {
        MoveManagerTest::SetUp();
        // The scene keeps a pointer to the generator, so it has to be a fixture member and not a
        // local of SetUp. Its fixed seed makes runs repeatable.
        Rewire([&](SceneParts& parts) { parts.random = &random; });
    }
    SeededRandom random{77};
};

TEST_F(MoveManagerFlow, WinTargetStartsAboveTheCellCount) {
    struct Case {
        int32_t width, height;
        bool tutorial;
        int32_t target;
    };
    // A normal target lies beyond a full board: 9x9 has 81 cells and asks for 92, 6x8 has 48 and
    // asks for 56. It becomes reachable only by shrinking. The tutorial's 5x3 board asks for
    // exactly its 15 cells.
    for (const Case& c : {Case{9, 9, false, 92}, Case{8, 8, false, 73}, Case{7, 7, false, 57},
                          Case{6, 8, false, 56}, Case{5, 3, true, 15}}) {
        // The dimensions are static and PreGameSetup derives the target from them, so they are set
        // before the call.
        Grid::width = c.width;
        Grid::heigth = c.height;
        board->tutorial = c.tutorial;
        manager->PreGameSetup(false);
        EXPECT_EQ(manager->winIntCond, c.target) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(manager->maxWinCond, static_cast<float>(c.target));
    }
}

TEST_F(MoveManagerFlow, TargetShrinksOncePerTurnChangeUntilAPlayerIsWithinOneTile) {
    Draw(*board, {"1234", "2345", "1121", "3453"}, {}, {"1100", "1100", "1100", "0002"});
    StartOffline(1);
    ASSERT_EQ(manager->winIntCond, 21);
    // Fourteen turn changes take 21 down to 7. At 8, player 1's 6 tiles are still two short, so
    // one more step is allowed.
    for (int32_t expected = 20; expected >= 7; --expected) {
        manager->VisualTurnChanged();
        EXPECT_EQ(manager->winIntCond, expected);
    }
    // Player 1 holds 6 tiles: one short of 7, so the target stays.
    manager->VisualTurnChanged();
    manager->VisualTurnChanged();
    EXPECT_EQ(manager->winIntCond, 7);
}

TEST_F(MoveManagerFlow, ComputerMakesItsFreeMovesBeforeThePlayersFirstTurn) {
    board->SetUpBoard(6, 4242, 0);
    StartOffline(2);
    manager->SetBotAdvantage(3);
    ASSERT_EQ(board->turn, 2);
    for (int32_t move = 1; move <= 3; ++move) {
        // Accepted swaps are read again on each pass because the previous move changed the board.
        const std::vector<Move> swaps = board->AcceptedSwaps();
        ASSERT_FALSE(swaps.empty());
        ASSERT_TRUE(manager->MakeMove(swaps.front()));
        // The turn stays with player 2 through moves 1 and 2; the third uses up the advantage and
        // hands over to player 1.
        const bool last = move == 3;
        EXPECT_EQ(manager->offlineTurn, last ? 1 : 2) << "after move " << move;
        EXPECT_EQ(board->turn, last ? 1 : 2) << "after move " << move;
    }
}

TEST_F(MoveManagerFlow, AWonLevelIsHandedToTheCampaignOnceAndALostOneNever) {
    Draw(*board, {"123", "451", "234"}, {}, {"111", "110", "000"});
    StartOffline(2);
    // Player 1 holds 3 + 2 = 5 tiles, exactly the target, so reaching it is enough to win.
    manager->winIntCond = 5;
    manager->CheckWinners();
    ASSERT_TRUE(manager->gameOver);
    EXPECT_TRUE(view.didWonnered);
    manager->CheckWinners();  // a decided match is not decided again
    EXPECT_EQ(campaign.won, std::vector<int32_t>{2});

    Draw(*board, {"123", "451", "234"}, {}, {"222", "220", "000"});
    StartOffline(3);
    manager->winIntCond = 5;
    manager->CheckWinners();
    // The list still holds level 2 from the first half; level 3 must not be added to it.
    EXPECT_EQ(campaign.won, std::vector<int32_t>{2}) << "a loss records nothing";
}

TEST_F(MoveManagerFlow, LossSendsFailLevelAndBothAtTheTargetGoesToTheLocalPlayer) {
    Draw(*board, {"123", "451", "234"}, {}, {"222", "220", "000"});
    StartOffline(4);
    manager->winIntCond = 5;
    manager->CheckWinners();
    EXPECT_TRUE(manager->gameOver);
    EXPECT_FALSE(view.didWonnered);
    EXPECT_EQ(analytics.events.back(), (std::pair<std::string, int32_t>{"FailLevel", 4}));

    // Each player owns 3 + 1 = 4 tiles, so both meet the target of 4 in the same check.
    Draw(*board, {"123", "451", "234"}, {}, {"111", "222", "120"});
    StartOffline(4);
    manager->winIntCond = 4;
    manager->CheckWinners();
    EXPECT_EQ(manager->winner, 1);
}

TEST_F(MoveManagerFlow, DeadBoardPassesTheTurnWithANotice) {
    // Player 1 cannot swap: the only run of 4s goes through player 2's square bomb.
    Draw(*board, {"124", "445", "231"}, {"...", "s..", "..."});
    StartOffline(1);
    manager->VisualTurnChanged();
    EXPECT_EQ(screen.notices, std::vector<std::string>{"notice.turnPasses"});
    // The notice comes at once, but the turn moves only after kDeadBoardPassSeconds; the extra 0.1
    // s below carries the frame past that delay.
    EXPECT_EQ(board->turn, 1);
    scheduler.AdvanceFrame(MoveManager::kDeadBoardPassSeconds + 0.1f);
    EXPECT_EQ(board->turn, 2);
    EXPECT_EQ(manager->offlineTurn, 2);
    EXPECT_FALSE(manager->gameOver);
}

TEST_F(MoveManagerFlow, NoSwapForEitherPlayerEndsOnTheTiles) {
    struct Case {
        Picture tiles;
        int32_t winner;
    };
    // Tiles decide here, not the target: 2 against 2 goes to player 1, and 1 against 2 goes to
    // player 2.
    for (const Case& c : {Case{{"110", "000", "022"}, 1}, Case{{"100", "000", "022"}, 2}}) {
        Draw(*board, {"123", "451", "234"}, {}, c.tiles);
        StartOffline(1);
        // Both cases share one recording screen, so earlier results are dropped before the
        // comparison.
        screen.results.clear();
        manager->VisualTurnChanged();
        EXPECT_TRUE(manager->gameOver);
        EXPECT_EQ(manager->winner, c.winner);
        // The match is decided immediately, while the result reaches the screen through the
        // scheduler.
        scheduler.AdvanceFrame(1.0f);
        EXPECT_EQ(screen.results, std::vector<bool>{c.winner == 1});
    }
}

TEST_F(MoveManagerFlow, FillerMatchShowsTheStandInOpponentAndTimesOutTurns) {
    store.SetString(Prefs::OwnNickName, "Kim");
    store.SetInt(Prefs::OwnElo, 1234);
    board->SetUpBoard(7, 99, 0);
    manager->PreGameSetup(true);
    manager->StartTheGame();
    ASSERT_TRUE(manager->InFillerGame());
    ASSERT_TRUE(manager->fillerOpponent);
    EXPECT_EQ(screen.names.first, "Kim");
    EXPECT_EQ(screen.names.second, manager->fillerOpponent->name);
    EXPECT_EQ(screen.customs1->at("elo"), "1234");
    // The visuals text is the avatar followed by four wear slots, where -1 means nothing worn.
    EXPECT_EQ(screen.customs2->at("visuals"), manager->fillerOpponent->avatar + ",-1,-1,-1,-1");
    EXPECT_EQ(manager->SecondsLeft(), 30000);
    manager->Update(29.5f);
    EXPECT_EQ(board->turn, 1);
    // 29.5 + 0.6 = 30.1 s passes the 30 s limit. The next turn starts with the full 30000 ms,
    // without the 0.1 s overrun deducted.
    manager->Update(0.6f);
    EXPECT_EQ(board->turn, 2);
    EXPECT_EQ(manager->SecondsLeft(), 30000);
    // Leaving a filler match that is not over is a loss.
    manager->ResetGame();
    ASSERT_EQ(room.declared.size(), 1u);
    EXPECT_EQ(room.declared[0].first, 2);
}

TEST_F(MoveManagerFlow, LeavingAnUnfinishedLevelSavesIt) {
    board->SetUpBoard(6, 4242, 0);
    StartOffline(3);
    manager->ResetGame();
    EXPECT_TRUE(loader.HasSavedGame(3));
    EXPECT_FALSE(manager->gameStarted);
    EXPECT_EQ(view.cleaned, 1);
    // A finished level is not saved.
    StartOffline(5);
    // Setting the flag directly skips the win check, so the flag alone decides whether ResetGame
    // saves.
    manager->gameOver = true;
    manager->ResetGame();
    EXPECT_FALSE(loader.HasSavedGame(5));
}

TEST_F(MoveManagerFlow, TurnChangeWaitsWithTheInputLocked) {
    board->SetUpBoard(6, 4242, 0);
    StartOffline(1);
    manager->ChangeVisualTurnAfter(0.5f);
    EXPECT_TRUE(view.locked);
    // Starting the match may already have shown a turn, so the count is compared with this
    // baseline.
    const int displays = screen.turnDisplays;
    scheduler.AdvanceFrame(0.4f);
    EXPECT_TRUE(view.locked);
    // 0.4 + 0.2 = 0.6 s passes the 0.5 s wait; the unlock and the single turn display happen in
    // that frame.
    scheduler.AdvanceFrame(0.2f);
    EXPECT_FALSE(view.locked);
    EXPECT_EQ(screen.turnDisplays, displays + 1);
}

}  // namespace
}  // namespace turfswap::test
