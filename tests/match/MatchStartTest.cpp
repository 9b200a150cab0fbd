// The saved-game step of the level start: resume, fresh start, and the
// fresh start that stands in for a damaged save.
#include "tests/match/MatchFakes.h"

#include "match/MatchStart.h"

namespace turfswap::test {
namespace {

class MatchStartTest : public SavedGameTest {
protected:
    void SetUp() override {
        SavedGameTest::SetUp();
        board->SetUpBoard(3, 99, 0);
        board->adventureIndex = 5;
    }
    MatchStart start{loader, match, levels, log};
};

TEST_F(MatchStartTest, LevelWithASaveResumesItWithoutGrantingTheFreeMovesAgain) {
    const std::string saved = Position();
    store.SetString("savedgames5", saved);
    board->SetUpBoard(3, 1234, 0);
    board->adventureIndex = 5;
    board->ruleSet = CustomRules::kStartPosition;
    levels.data[5] = saved;
    EXPECT_TRUE(start.ResumeOrStartFresh(*board, false));
    EXPECT_EQ(Position(), saved);
    EXPECT_EQ(store.GetString("savedgames5"), "");
    EXPECT_TRUE(match.botAdvantages.empty());
    EXPECT_EQ(levels.dataReads, 0);  // the level's own start position is not loaded over it
    EXPECT_TRUE(board->emptysExist);
    EXPECT_EQ(match.lateGameLooks, 0);
}

TEST_F(MatchStartTest, ResumedGameWithoutGreyTilesStartsInTheLateGameLook) {
    std::fill(board->tileTypes.begin(), board->tileTypes.end(), 1);
    store.SetString("savedgames5", Position());
    std::fill(board->tileTypes.begin(), board->tileTypes.end(), 0);
    EXPECT_TRUE(start.ResumeOrStartFresh(*board, false));
    EXPECT_FALSE(board->emptysExist);
    EXPECT_EQ(match.lateGameLooks, 1);
}

TEST_F(MatchStartTest, DamagedSaveFallsBackToAFreshStartWithTheLevelsHooksAndFreeMoves) {
    const std::string fresh = Position();
    store.SetString("savedgames5", "1:30:5,6,7,:1,0,0,0,0,0,0,0");
    EXPECT_FALSE(start.ResumeOrStartFresh(*board, false));
    EXPECT_EQ(Position(), fresh);
    EXPECT_EQ(store.GetString("savedgames5"), "");
    EXPECT_EQ(match.botAdvantages, std::vector<int32_t>{51});
    EXPECT_EQ(log.errors.size(), 2u);  // what was wrong, and the fresh start

    // Under rule set 3 the fresh start is the level's prepared position.
    board->SetUpBoard(3, 4321, 0);
    board->adventureIndex = 5;
    board->ruleSet = CustomRules::kStartPosition;
    levels.data[5] = fresh;
    store.SetString("savedgames5", "damaged");
    EXPECT_FALSE(start.ResumeOrStartFresh(*board, false));
    EXPECT_EQ(Position(), fresh);
    EXPECT_TRUE(log.Has(" loadedfromstring "));
}

TEST_F(MatchStartTest, OnlineMatchesIgnoreTheSaveAndTheTutorialGetsNoFreeMoves) {
    store.SetString("savedgames5", Position());
    board->SetUpBoard(3, 4321, 0);
    const std::string online = Position();
    EXPECT_FALSE(start.ResumeOrStartFresh(*board, true));
    EXPECT_EQ(Position(), online);
    EXPECT_NE(store.GetString("savedgames5"), "");  // still there for the offline level
    EXPECT_TRUE(match.botAdvantages.empty());

    board->adventureIndex = -1;
    board->tutorial = true;
    EXPECT_FALSE(start.ResumeOrStartFresh(*board, false));
    EXPECT_TRUE(match.botAdvantages.empty());
}

}  // namespace
}  // namespace turfswap::test
