// The search on scratch boards: what it finds, how it scores and orders the
// candidates, how it spreads over frames, and that it leaves the live game alone.
#include "rules/SavedGameText.h"
#include "tests/opponent/BotFixture.h"

#include <algorithm>
#include <set>

namespace turfswap::test {
namespace {

// Six columns, five rows. Player 1 can line up three 1s in the bottom row
// with [2,0]-[3,0]; column 4 reads 2 2 3 2 2 upwards with a 2 beside the 3,
// so [4,2]-[5,2] makes a run of five (a colour block), and [4,1]-[4,2] and
// [4,2]-[4,3] make runs of three.
const std::vector<std::string> kTwoFronts = {
    "454524", "545425", "353532", "434324", "112123",
};
const std::array<int32_t, 4> kRowOfOnes{2, 0, 3, 0};
const std::array<int32_t, 4> kRunOfFive{4, 2, 5, 2};
const std::array<int32_t, 4> kLowerThree{4, 1, 4, 2};
const std::array<int32_t, 4> kUpperThree{4, 2, 4, 3};

// No colour appears three times: no swap can ever make a run.
const std::vector<std::string> kDeadBoard = {
    "123",
    "451",
    "234",
};

// Position of a move in the scan: x outer, y inner, the upper neighbour first.
int32_t ScanIndex(const std::array<int32_t, 4>& move) {
    return (move[0] * Grid::heigth + move[1]) * 2 + (move[2] == move[0] + 1 ? 1 : 0);
}

// Counts every outward call the rules make to the view and the match.
class OutletSpy : public BoardView, public BoardMatch {
public:
    void AddStateToQueue(const Grid&, int32_t) override { ++calls; }
    void RemoveState(int32_t) override { ++calls; }
    void Clear() override { ++calls; }
    void CleanBlocks() override { ++calls; }
    void ClearFingers(bool) override { ++calls; }
    void StartShowingTurnChange(bool) override { ++calls; }
    void LinkVisualsToCurrentState(bool) override { ++calls; }
    void SetFirstVisState(bool) override { ++calls; }
    void SetFreeMovesOnBot(int32_t) override { ++calls; }
    void CheckWinners() override { ++calls; }
    void SendMove(int32_t, int32_t, int32_t, int32_t) override { ++calls; }
    void OfflineMoveMade() override { ++calls; }
    void ResetFillerGameTurnTimer() override { ++calls; }
    int calls = 0;
};

using BotSearch = BotFixture;

TEST_F(BotSearch, ABoardWithoutAcceptedSwapsGivesAnEmptyList) {
    Draw(live, kDeadBoard);
    for (int32_t depth : {1, 2}) {
        UseDepth(depth);
        EXPECT_TRUE(Search().empty());
        EXPECT_TRUE(log.Has("do helpers? True"));
        EXPECT_TRUE(view.fingers.empty());  // no hint to show
    }
}

TEST_F(BotSearch, ScoresAreTilesTakenPlusSpecialPower) {
    Draw(live, kTwoFronts);
    UseDepth(1);
    std::vector<BotCandidate> list = Search();
    EXPECT_EQ(ScoreOf(list, kRowOfOnes), 3);
    EXPECT_EQ(ScoreOf(list, kLowerThree), 3);
    EXPECT_EQ(ScoreOf(list, kUpperThree), 3);
    // Four blocks explode, the fifth becomes a colour block worth 5 and its tile is taken too.
    EXPECT_EQ(ScoreOf(list, kRunOfFive), 10);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(MoveOf(list.front()), kRunOfFive);
    const BotCandidate& best = list.front();
    EXPECT_EQ(best[bot_entry::kCascadeSteps], 1);
    EXPECT_EQ(best[bot_entry::kColorBlockMade], 1);
    EXPECT_EQ(best[bot_entry::kLastGreyTaken], 0);
    EXPECT_FALSE(ScoreOf(list, {0, 0, 1, 0}));  // two blocks of one colour swap nothing
}

TEST_F(BotSearch, AmongEqualScoresTheCandidateFoundLastStandsFirst) {
    Draw(live, kTwoFronts);
    UseDepth(1);
    std::vector<BotCandidate> list = Search();
    auto position = [&](const std::array<int32_t, 4>& move) {
        for (size_t k = 0; k < list.size(); ++k) {
            if (MoveOf(list[k]) == move) return static_cast<int>(k);
        }
        return -1;
    };
    ASSERT_GE(position(kRowOfOnes), 0);
    EXPECT_LT(position(kUpperThree), position(kLowerThree));
    EXPECT_LT(position(kLowerThree), position(kRowOfOnes));
}

TEST_F(BotSearch, ACandidateReachingTheWinningCountGetsFortyMore) {
    std::vector<std::string> tiles = GreyTiles(6, 5);
    for (std::string& row : tiles) row[5] = '1';  // player 1 already holds column 5
    Draw(live, kTwoFronts, {}, tiles);
    UseDepth(1);
    match.winIntCond = 8;  // 5 held + 3 taken
    EXPECT_EQ(ScoreOf(Search(), kRowOfOnes), 43);
    match.winIntCond = 9;
    EXPECT_EQ(ScoreOf(Search(), kRowOfOnes), 3);
}

TEST_F(BotSearch, AStrongReplyPushesACandidateBelowZero) {
    Draw(live, kTwoFronts);
    UseDepth(2);

    // The reply level on its own: after the row of ones, player 2 still has the run of five.
    bot->StartGettingAsyncMoves(false);
    loop.RunTasks(kFrame, kMaxFrames);
    bot->CopyFakeGrid();
    Grid& candidate = *bot->fakeGrids[0];
    ASSERT_TRUE(candidate.DoesMoveProduceCombos(2, 0, 3, 0));
    EXPECT_EQ(bot->EvaluativeProcess(1, candidate)[0], 3);
    std::vector<BotReply> replies = bot->GetPossibleMoves(1);
    ASSERT_FALSE(replies.empty());
    EXPECT_NE(std::find(replies.begin(), replies.end(), BotReply{10, 4, 2, 5, 2}), replies.end());
    // The fallen blocks also give player 2 two runs of four at once: two line bombs and 8 tiles.
    EXPECT_EQ(replies[0], (BotReply{14, 1, 2, 1, 3}));

    std::vector<BotCandidate> list = Search();
    EXPECT_EQ(ScoreOf(list, kRowOfOnes), 3 - 14);
    // Taking the run of five first leaves player 2 less: it stays the best candidate.
    EXPECT_EQ(MoveOf(list.front()), kRunOfFive);
}

TEST_F(BotSearch, SpecialPowerCountsOwnSpecialsForAndTheOthersAgainst) {
    Draw(live, {"1234", "5123"}, {"CsHv", "...."});
    EXPECT_EQ(bot->CountSpecialPower(1, live), (std::array<int32_t, 2>{5 - 3 + 3 - 3, 1}));
    EXPECT_EQ(bot->CountSpecialPower(2, live), (std::array<int32_t, 2>{-5 + 3 - 3 + 3, 0}));
    Draw(live, {"1234", "5123"});
    EXPECT_EQ(bot->CountSpecialPower(1, live), (std::array<int32_t, 2>{0, 0}));
}

TEST_F(BotSearch, SearchingDrawsNothingFromTheGeneratorAndLeavesTheLiveBoardAlone) {
    live.SetUpBoard(9, 4242, 0);
    OutletSpy spy;
    std::optional<SceneWiring> spied(SceneWiring::CurrentWith([&](SceneParts& parts) {
        parts.view = &spy;
        parts.match = &spy;
    }));
    const std::string generatorBefore = generator.GetStateAsString();
    const std::string boardBefore = SavedGameText::Build(live, 92, generator);
    UseDepth(2);
    std::vector<BotCandidate> list = Search();
    spied.reset();

    EXPECT_FALSE(list.empty());
    EXPECT_EQ(generator.GetStateAsString(), generatorBefore);
    EXPECT_EQ(SavedGameText::Build(live, 92, generator), boardBefore);
    EXPECT_EQ(spy.calls, 0);
    EXPECT_EQ(random.draws, 0);  // nor from the platform source: only the choice draws
}

TEST_F(BotSearch, TakingTheLastGreyTilesSwitchesTheScratchBoardToTheLateGameWithoutDrawing) {
    std::vector<std::string> tiles(5, "222222");
    tiles[4] = "002222";  // only [0,0] and [1,0] are grey, both under the row of ones
    Draw(live, kTwoFronts, {}, tiles);
    const std::string generatorBefore = generator.GetStateAsString();
    const std::string boardBefore = SavedGameText::Build(live, 30, generator);
    UseDepth(2);
    std::vector<BotCandidate> list = Search();

    auto entry =
        std::find_if(list.begin(), list.end(), [](const BotCandidate& e) { return MoveOf(e) == kRowOfOnes; });
    ASSERT_NE(entry, list.end());
    EXPECT_EQ((*entry)[bot_entry::kLastGreyTaken], 1);
    EXPECT_GE((*entry)[bot_entry::kCascadeSteps], 2);  // the sweep of the highest colour is one more step
    auto other =
        std::find_if(list.begin(), list.end(), [](const BotCandidate& e) { return MoveOf(e) == kRunOfFive; });
    ASSERT_NE(other, list.end());
    EXPECT_EQ((*other)[bot_entry::kLastGreyTaken], 0);
    EXPECT_EQ(generator.GetStateAsString(), generatorBefore);
    EXPECT_EQ(SavedGameText::Build(live, 30, generator), boardBefore);
    EXPECT_TRUE(live.emptysExist);
}

TEST_F(BotSearch, EveryAcceptedSwapIsScoredOnceAndTheListIsOrdered) {
    for (int64_t seed : {11, 12345, 56788}) {
        for (int32_t depth : {1, 2}) {
            live.SetUpBoard(seed == 11 ? 7 : 9, seed, 0);
            UseDepth(depth);
            std::vector<BotCandidate> list = Search();
            std::set<std::array<int32_t, 4>> found;
            for (const BotCandidate& entry : list) EXPECT_TRUE(found.insert(MoveOf(entry)).second);
            const std::vector<Move> accepted = live.AcceptedSwaps();
            EXPECT_EQ(found, std::set<Move>(accepted.begin(), accepted.end()));
            for (size_t k = 1; k < list.size(); ++k) {
                const BotCandidate& before = list[k - 1];
                const BotCandidate& after = list[k];
                ASSERT_GE(before[bot_entry::kScore], after[bot_entry::kScore]);
                if (before[bot_entry::kScore] == after[bot_entry::kScore]) {
                    EXPECT_GT(ScanIndex(MoveOf(before)), ScanIndex(MoveOf(after)));
                }
            }
        }
    }
}

TEST_F(BotSearch, TheSearchYieldsAfterEveryAcceptedCandidate) {
    live.SetUpBoard(9, 777, 0);
    UseDepth(2);
    const size_t accepted = live.AcceptedSwaps().size();
    ASSERT_GT(accepted, 2u);

    const int64_t slicesBefore = loop.SlicesRun();
    bot->StartGettingAsyncMoves(false);
    EXPECT_EQ(bot->movesAsync.size(), 1u);  // the first slice runs at once
    loop.AdvanceFrame(0.0004f);             // shorter than the wait: nothing more
    EXPECT_EQ(bot->movesAsync.size(), 1u);
    size_t previous = 1;
    while (bot->IsSearching()) {
        loop.AdvanceFrame(kFrame);
        EXPECT_EQ(bot->movesAsync.size(), std::min(previous + 1, accepted));
        previous = bot->movesAsync.size();
    }
    EXPECT_EQ(bot->movesAsync.size(), accepted);
    // One slice per accepted candidate, and a last one that scans the rest and hands over.
    EXPECT_EQ(loop.SlicesRun() - slicesBefore, static_cast<int64_t>(accepted) + 1);
}

TEST_F(BotSearch, EveryCandidateStartsFromTheLiveBoardAsItStandsThen) {
    Draw(live, kTwoFronts);
    UseDepth(1);
    bot->StartGettingAsyncMoves(false);
    ASSERT_TRUE(bot->IsSearching());
    ASSERT_LT(ScanIndex(MoveOf(bot->movesAsync.front())), ScanIndex(kRunOfFive));
    live.Block(5, 2).colorType = 4;  // the run of five is gone from the live board
    loop.RunTasks(kFrame, kMaxFrames);
    EXPECT_FALSE(ScoreOf(bot->movesAsync, kRunOfFive));
    EXPECT_EQ(ScoreOf(bot->movesAsync, kRowOfOnes), 3);
}

TEST_F(BotSearch, ANewSearchCancelsTheRunningOne) {
    live.SetUpBoard(9, 31337, 0);
    UseDepth(2);
    const std::vector<BotCandidate> alone = Search();
    view.fingers.clear();

    bot->StartGettingAsyncMoves(true);
    loop.AdvanceFrame(kFrame);
    loop.AdvanceFrame(kFrame);
    bot->StartGettingAsyncMoves(false);
    loop.RunUntilIdle(kFrame, kMaxFrames);

    EXPECT_EQ(bot->movesAsync, alone);
    ASSERT_EQ(view.fingers.size(), 1u);  // one hand-over only: the hint
    EXPECT_TRUE(view.fingers[0].helper);
    EXPECT_TRUE(match.moves.empty());
}

TEST_F(BotSearch, AResetDropsTheRunningSearch) {
    live.SetUpBoard(9, 99, 0);
    UseDepth(2);
    bot->StartGettingAsyncMoves(true);
    loop.AdvanceFrame(kFrame);
    bot->Reset();
    EXPECT_FALSE(bot->IsSearching());
    loop.RunUntilIdle(kFrame, kMaxFrames);
    EXPECT_EQ(loop.TaskCount(), 0u);
    EXPECT_TRUE(match.moves.empty());
    EXPECT_FALSE(log.Has("do helpers? False"));
}

TEST_F(BotSearch, StartLogsTheGreyCountAndTakesTheMoverFromTheBoard) {
    std::vector<std::string> tiles(5, "111111");
    tiles[0] = "102012";
    Draw(live, kTwoFronts, {}, tiles);
    live.turn = 2;
    UseDepth(1);
    bot->StartGettingAsyncMoves(false);
    EXPECT_TRUE(log.Has("started True 2"));
    EXPECT_TRUE(bot->overrideDifficulty);
    EXPECT_EQ(bot->ownType, 2);
    EXPECT_EQ(bot->otherType, 1);

    Draw(live, kTwoFronts);
    live.turn = 1;
    bot->StartGettingAsyncMoves(false);
    EXPECT_TRUE(log.Has("started False 30"));
    EXPECT_FALSE(bot->overrideDifficulty);
    EXPECT_EQ(bot->ownType, 1);
}

}  // namespace
}  // namespace turfswap::test
