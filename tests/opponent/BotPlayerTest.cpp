// What the computer does with a finished search: the choice by strength, the
// delay, playing or passing, and the hints for the human player.
#include "tests/opponent/BotFixture.h"

namespace turfswap::test {
namespace {

using BotPlayerTest = BotFixture;

// Ten candidates with falling scores, all acceptable in an adventure level.
std::vector<BotCandidate> TenCandidates() {
    std::vector<BotCandidate> list;
    // Score first, then the two cells: entry k swaps [k,0] with [k,1] for 10 - k points, so the
    // start column identifies the entry.
    for (int32_t k = 0; k < 10; ++k) list.push_back({10 - k, k, 0, k, 1, 1, 0, 0});
    return list;
}

// Index in TenCandidates of the move the computer chose (its start column).
int32_t ChosenIndex(const BotPlayer& bot) {
    // Can be read right after AsyncMovesGot, which settles the move at once and delays only the
    // playing of it.
    return bot.nextMove[0];
}

TEST_F(BotPlayerTest, TheChosenMoveIsPlayedAfterTheDelayWithAFingerAndTheSwipeSound) {
    Draw(live, {"121", "121", "212"});
    UseDepth(2);
    bot->difficulty = 1900;
    bot->movesAsync = {{7, 0, 0, 0, 1, 1, 0, 0}, {3, 1, 0, 2, 0, 1, 0, 0}};
    bot->AsyncMovesGot();

    EXPECT_TRUE(bot->movesAsync.empty());
    EXPECT_EQ(log.lines[0], "1000");  // the filler strength is logged even here
    // The index of the last acceptable entry; both entries qualify here, so the choice may be 0 or
    // 1.
    EXPECT_EQ(log.lines[1], "prechoice 1");
    const std::string choice = log.lines[3];
    ASSERT_TRUE(choice == "choice 0" || choice == "choice 1") << choice;
    // SecondsUntil gives -1 when no such call is waiting, so the lower bound also proves that the
    // decision was scheduled.
    const double delay = loop.SecondsUntil("TriggerDecision");
    EXPECT_GE(delay, 0.5 - 1e-6);
    EXPECT_LE(delay, 1.5 + 1e-6);

    // Stops a hundredth of a second short of the delay to show that nothing is played early.
    loop.AdvanceFrame(static_cast<float>(delay) - 0.01f);
    EXPECT_TRUE(match.moves.empty());
    loop.RunUntilIdle(kFrame, kMaxFrames);
    ASSERT_EQ(match.moves.size(), 1u);
    EXPECT_EQ(match.moves[0], bot->nextMove);
    ASSERT_EQ(view.fingers.size(), 1u);
    EXPECT_EQ(view.fingers[0].move, bot->nextMove);
    EXPECT_FALSE(view.fingers[0].helper);
    EXPECT_EQ(view.swipeSounds, 1);
    EXPECT_TRUE(log.Has("Triggering decision..."));
}

TEST_F(BotPlayerTest, FreeMovesAreMadeQuickly) {
    Draw(live, {"121", "121", "212"});
    match.freeMovesOnBot = 2;
    bot->movesAsync = {{7, 0, 0, 0, 1, 1, 0, 0}};
    bot->AsyncMovesGot();
    const double delay = loop.SecondsUntil("TriggerDecision");
    // The whole range lies below the half second that an ordinary move waits at least.
    EXPECT_GE(delay, 0.2 - 1e-6);
    EXPECT_LE(delay, 0.45 + 1e-6);
}

TEST_F(BotPlayerTest, StrongestComputerMostlyPlaysTheBestEntry) {
    Draw(live, {"121", "121", "212"});
    UseDepth(2);
    bot->difficulty = 1900;
    int best = 0;
    const int tries = 3000;
    for (int k = 0; k < tries; ++k) {
        // Refilled on every pass because AsyncMovesGot empties the list when it takes a move to
        // play.
        bot->movesAsync = TenCandidates();
        bot->AsyncMovesGot();
        best += ChosenIndex(*bot) == 0 ? 1 : 0;
    }
    // Over 3000 tries the share strays by about 0.009 as a standard deviation, so 0.05 leaves
    // ample room, and the fixture's fixed seed makes the run repeatable.
    EXPECT_NEAR(static_cast<double>(best) / tries, 2.0 / 3.0, 0.05);
}

TEST_F(BotPlayerTest, ADumbBotLevelPlaysTheLastOfMoreAcceptableEntries) {
    Draw(live, {"121", "121", "212"});
    levels.records[4] = {1250, 0, true};
    live.adventureIndex = 4;
    UseDepth(2);
    bot->SetAdventureDifficulty(4);
    EXPECT_EQ(bot->difficulty, 850);

    int last = 0;
    for (int k = 0; k < 200; ++k) {
        // Scores fall from 3 to -6. Index 4, scoring -4, is the last acceptable entry and swaps
        // [1,1] with [1,2]; index 5 is the first one past the stop.
        bot->movesAsync = {{3, 0, 0, 0, 1, 1, 0, 0},  {1, 1, 0, 1, 1, 1, 0, 0},  {-1, 2, 0, 2, 1, 1, 0, 0},
                           {-3, 0, 1, 0, 2, 1, 0, 0}, {-4, 1, 1, 1, 2, 1, 0, 0}, {-5, 2, 1, 2, 2, 1, 0, 0},
                           {-6, 0, 0, 1, 0, 1, 0, 0}};
        bot->AsyncMovesGot();
        EXPECT_NE(bot->nextMove, (std::array<int32_t, 4>{2, 1, 2, 2}));  // beyond the stop
        last += bot->nextMove == std::array<int32_t, 4>{1, 1, 1, 2} ? 1 : 0;
    }
    EXPECT_TRUE(log.Has("prechoice 4"));  // -4 is still acceptable
    // Five of the 200 tries may land on an earlier entry, so the preference is strong without
    // having to be absolute.
    EXPECT_GE(last, 195);
}

TEST_F(BotPlayerTest, AFillerComputerPlaysAtItsPlayersRatingAndTakesAColorBlockAtOnce) {
    Draw(live, {"121", "121", "212"});
    match.inBotGame = false;
    match.inFillerGame = true;
    match.winIntCond = 60;
    store.SetInt("ownelo", 1234);
    bot->shortCalc = true;
    bot->addExtraWait = true;
    bot->movesAsync = {{9, 0, 0, 0, 1, 1, 0, 0}, {6, 1, 0, 1, 1, 3, 1, 0}, {2, 2, 0, 2, 1, 1, 0, 0}};
    bot->AsyncMovesGot();
    // The stored rating of 1234 plus 150.
    EXPECT_EQ(log.lines[0], "1384");
    EXPECT_TRUE(log.Has("prechoice 1"));
    // Entry 1 makes the colour block and is taken although entry 0 scores 9 against its 6; the
    // third entry, scoring 2, is already beyond the last acceptable index.
    EXPECT_TRUE(log.Has("choice 1"));
    EXPECT_EQ(bot->nextMove, (std::array<int32_t, 4>{1, 0, 1, 1}));
    // The extra wait is used up by this delay.
    EXPECT_FALSE(bot->addExtraWait);
    const double delay = loop.SecondsUntil("TriggerDecision");
    EXPECT_GE(delay, 2.3 - 1e-5);
    EXPECT_LE(delay, 10.8 + 1e-5);
    loop.RunUntilIdle(kFrame, kMaxFrames);
    EXPECT_EQ(match.moves.size(), 1u);
}

TEST_F(BotPlayerTest, WithNoAcceptedSwapTheComputerPassesItsTurn) {
    Draw(live, {"123", "451", "234"});
    live.turn = 2;
    UseDepth(2);
    // True asks for a move to be played, which the log words as no helpers; false would ask for a
    // hint. The idle run below covers both the search and the delayed decision after it.
    bot->StartGettingAsyncMoves(true);
    loop.RunUntilIdle(kFrame, kMaxFrames);
    EXPECT_TRUE(log.Has("do helpers? False"));
    EXPECT_EQ(match.passes, 1);
    EXPECT_TRUE(match.moves.empty());
    EXPECT_TRUE(view.fingers.empty());
    EXPECT_EQ(random.draws, 1);  // the delay only
}

TEST_F(BotPlayerTest, ADecisionIsDroppedOnceTheComputerMatchIsOver) {
    struct Case {
        bool gameOver;
        bool inBotGame;
        bool inFillerGame;
        bool plays;
    };
    // A move is played only if the match is not over and is either a bot game or a filler game.
    const std::vector<Case> cases = {
        {false, true, false, true}, {false, false, true, true},   {true, true, false, false},
        {true, false, true, false}, {false, false, false, false},  // an online match against a human
    };
    Draw(live, {"121", "121", "212"});
    for (const Case& c : cases) {
        match.moves.clear();
        match.gameOver = c.gameOver;
        match.inBotGame = c.inBotGame;
        match.inFillerGame = c.inFillerGame;
        bot->movesAsync = {{7, 0, 0, 0, 1, 1, 0, 0}};
        bot->AsyncMovesGot();
        loop.RunUntilIdle(kFrame, kMaxFrames);
        EXPECT_EQ(match.moves.size(), c.plays ? 1u : 0u) << c.gameOver << c.inBotGame << c.inFillerGame;
    }
    // A decision is played once: a second trigger has nothing left to play.
    match.gameOver = false;
    // The last case left both kinds of computer match switched off, so one must be on again for
    // this move to be played.
    match.inBotGame = true;
    match.moves.clear();
    bot->movesAsync = {{7, 0, 0, 0, 1, 1, 0, 0}};
    bot->AsyncMovesGot();
    loop.RunUntilIdle(kFrame, kMaxFrames);
    // Called directly, with the decision already used up: it must neither repeat the move nor turn
    // into a pass.
    bot->TriggerDecision();
    EXPECT_EQ(match.moves.size(), 1u);
    EXPECT_EQ(match.passes, 0);
}

TEST_F(BotPlayerTest, HintsAreAskedForOnlyInTheFirstTenLevels) {
    Draw(live, {"121", "121", "212"});
    // Levels count from 0, so 0 and 9 are the edges that still get hints, with -1 and 10 just
    // outside.
    for (int32_t level : {-1, 0, 9, 10, 25}) {
        live.adventureIndex = level;
        bot->GetHelpersAfter(3.6f);
        const bool asked = loop.SecondsUntil("StartGettingHelpers") >= 0.0;
        EXPECT_EQ(asked, level >= 0 && level <= 9) << level;
        EXPECT_NEAR(loop.SecondsUntil("StartGettingHelpers"), asked ? 3.6 : -1.0, 1e-5);
        // Uses up the waiting request, which would otherwise still be found when the next level is
        // checked.
        loop.RunUntilIdle(kFrame, kMaxFrames);
    }
}

TEST_F(BotPlayerTest, AHintSearchStartsOnlyWhenTheBoardIsIdleOnThePlayersTurn) {
    struct Case {
        int32_t turn;
        bool queue;
        bool started;
        bool pointer;
        bool searches;
    };
    const std::vector<Case> cases = {
        {1, false, true, false, true},   {2, false, true, false, false},  // the computer's turn
        {1, true, true, false, false},                                    // a move is still being played back
        {1, false, false, false, false},                                  // no match running
        {1, false, true, true, false},                                    // a finger is on the screen
    };
    Draw(live, {"121", "121", "212"});
    for (const Case& c : cases) {
        // Emptied so that the start line of an earlier case can't count for this one.
        log.lines.clear();
        live.turn = c.turn;
        view.queueExists = c.queue;
        match.gameStarted = c.started;
        view.pointerHeld = c.pointer;
        bot->StartGettingHelpers();
        // A search logs this line as it starts: False on player 1's turn, and 9 for the grey tiles
        // of the 3 by 3 board.
        EXPECT_EQ(log.Has("started False 9"), c.searches) << c.turn << c.queue << c.started << c.pointer;
        loop.RunUntilIdle(kFrame, kMaxFrames);
    }
}

TEST_F(BotPlayerTest, TheHintShowsTheBestEntry) {
    Draw(live, {"121", "121", "212"});
    live.adventureIndex = 2;
    UseDepth(2);
    bot->GetHelpersAfter(3.6f);
    loop.RunUntilIdle(kFrame, kMaxFrames);
    ASSERT_FALSE(bot->movesAsync.empty());
    ASSERT_EQ(view.fingers.size(), 1u);
    EXPECT_TRUE(view.fingers[0].helper);
    // A hint search keeps its list, unlike one that plays, so the best entry can still be compared
    // with the finger shown.
    EXPECT_EQ(view.fingers[0].move, MoveOf(bot->movesAsync.front()));
    EXPECT_TRUE(match.moves.empty());
}

TEST_F(BotPlayerTest, AMissingLevelRecordKeepsTheStrength) {
    bot->difficulty = 1333;
    bot->SetAdventureDifficulty(42);
    EXPECT_EQ(bot->difficulty, 1333);
    // The failed lookup has to be reported as well as leave the strength untouched.
    EXPECT_FALSE(log.errors.empty());
    levels.records[3] = {900, 3, false};
    bot->SetAdventureDifficulty(3);
    EXPECT_EQ(bot->difficulty, 1400);
}

TEST_F(BotPlayerTest, ResetBuildsScratchBoardsThatAreNeverTheLiveBoard) {
    bot->shortCalc = false;
    bot->calcDepth = 2;
    bot->Reset();
    ASSERT_EQ(bot->fakeGrids.size(), 2u);
    EXPECT_EQ(bot->calcDepth, 2);
    EXPECT_EQ(Grid::instance, &live);
    bot->shortCalc = true;
    bot->Reset();
    EXPECT_EQ(bot->fakeGrids.size(), 2u);
    // A short calculation overrides the depth of 2 set earlier, yet both scratch boards are still
    // built.
    EXPECT_EQ(bot->calcDepth, 1);
    EXPECT_EQ(BotPlayer::instance, bot.get());
    {
        // A second player must not take over the shared instance, neither while it lives nor by
        // clearing it when it is destroyed.
        BotPlayer second(BotServices{log, random, store, loop, match, view, levels});
        EXPECT_EQ(BotPlayer::instance, bot.get());
    }
    EXPECT_EQ(BotPlayer::instance, bot.get());
}

TEST_F(BotPlayerTest, APlayerGoneMidSearchLeavesNothingBehindToRun) {
    live.SetUpBoard(9, 5, 0);
    UseDepth(2);
    bot->StartGettingAsyncMoves(true);
    bot->movesAsync = {{7, 0, 0, 0, 1, 1, 0, 0}};
    bot->AsyncMovesGot();  // a decision is waiting too
    // Both the unfinished search and the waiting decision belong to this player; if either stayed
    // in the loop, the run below would call into a destroyed object.
    bot.reset();
    EXPECT_EQ(BotPlayer::instance, nullptr);
    loop.RunUntilIdle(kFrame, kMaxFrames);
    EXPECT_TRUE(match.moves.empty());
}

TEST_F(BotPlayerTest, ASearchWhoseLiveBoardIsGoneStopsWithoutPlaying) {
    live.SetUpBoard(9, 8, 0);
    UseDepth(2);
    bot->StartGettingAsyncMoves(true);
    ASSERT_TRUE(bot->IsSearching());
    {
        // The board object itself lives on; only the wiring lacks it while this scope lasts, so
        // the running search finds no live board at its next slice.
        SceneWiring noBoard(SceneWiring::CurrentWith([](SceneParts& parts) { parts.board = nullptr; }));
        loop.RunUntilIdle(kFrame, kMaxFrames);
    }
    EXPECT_FALSE(bot->IsSearching());
    EXPECT_FALSE(log.errors.empty());
    EXPECT_TRUE(match.moves.empty());
    // Losing the board is not the same as finding no swap: the search ends with a logged error and
    // the turn is not passed.
    EXPECT_EQ(match.passes, 0);
}

}  // namespace
}  // namespace turfswap::test
