// The match rules above the board: the win target's start and shrink, the
// win check with its cap and its tie rule, the turn change, the steps after
// an accepted move and the pass.
#include "match/MatchRules.h"
#include "tests/support/BoardTest.h"

namespace turfswap::test {
namespace {

TEST(MatchRules, TheWinTargetStartsAboveTheCellCount) {
    struct Case {
        int32_t width;
        int32_t height;
        int32_t target;
    };
    // round(cells * 1.1) + 3, halves rounded up.
    for (const Case& c : {Case{3, 3, 13}, Case{5, 3, 20}, Case{5, 5, 31}, Case{6, 6, 43}, Case{7, 7, 57},
                          Case{8, 8, 73}, Case{9, 9, 92}, Case{8, 6, 56}, Case{16, 16, 285}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(MatchRules::StartWinTarget(c.width, c.height), c.target);
        EXPECT_GT(c.target, c.width * c.height);
    }
}

TEST(MatchRules, TheWinTargetShrinksWhileBothPlayersAreShortOfItByTwo) {
    struct Case {
        const char* what;
        int32_t target;
        TileCount counts;
        int32_t after;
    };
    const std::vector<Case> cases = {
        {"fresh board", 92, {0, 0, 81}, 91},
        {"both two short", 50, {48, 48, 0}, 49},
        {"player 1 one short", 50, {49, 10, 22}, 50},
        {"player 2 one short", 50, {10, 49, 22}, 50},
        {"player 1 at the target", 50, {50, 0, 31}, 50},
        {"player 2 past the target", 40, {0, 45, 36}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t target = c.target;
        MatchRules::TurnChangeCompleted(target, c.counts);
        EXPECT_EQ(target, c.after);
    }
}

TEST(MatchRules, PlayerOneWinsTiesAndTheTargetNeverAsksForMoreThanEveryCell) {
    struct Case {
        const char* what;
        TileCount counts;
        int32_t target;
        int32_t cells;
        int32_t winner;
    };
    const std::vector<Case> cases = {
        {"nobody there yet", {40, 40, 1}, 50, 81, 0},
        {"one short", {49, 0, 32}, 50, 81, 0},
        {"player 1", {50, 10, 21}, 50, 81, 1},
        {"player 2", {10, 50, 21}, 50, 81, 2},
        {"both at once", {50, 50, 0}, 50, 100, 1},
        {"both past, player 2 further", {51, 60, 0}, 50, 111, 1},
        {"capped at every cell, player 1", {9, 0, 0}, 13, 9, 1},
        {"capped at every cell, player 2", {0, 9, 0}, 13, 9, 2},
        {"capped, one cell short", {8, 0, 1}, 13, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MatchRules::Winner(c.counts, c.target, c.cells), c.winner);
    }
}

class MatchRulesBoardTest : public BoardTest {};

TEST_F(MatchRulesBoardTest, TheBoardsWinnerCountsItsTilesAgainstItsCells) {
    Draw(*board, {"123", "231", "312"}, {}, {"113", "220", "111"});
    // Tiles coloured this step count for their player: 6 for player 1, 2 for player 2.
    EXPECT_EQ(MatchRules::Winner(*board, MatchRules::StartWinTarget(3, 3)), 0);
    EXPECT_EQ(MatchRules::Winner(*board, 6), 1);
    Draw(*board, {"123", "231", "312"}, {}, {"222", "224", "222"});
    EXPECT_EQ(MatchRules::Winner(*board, MatchRules::StartWinTarget(3, 3)), 2);
}

TEST_F(MatchRulesBoardTest, TheTurnChangeShrinksTheTargetThenArmsTheNewPlayersRuns) {
    // A run of 1s through player 2's special: no combo for player 1, armed for player 2.
    Draw(*board, {"232", "111"}, {"...", ".s."});
    board->turn = 2;
    int32_t target = MatchRules::StartWinTarget(3, 2);
    const int32_t start = target;
    MatchRules::TurnChanged(*board, target);
    EXPECT_EQ(target, start - 1);
    for (int32_t x = 0; x < 3; ++x) EXPECT_TRUE(board->Block(x, 0).riggedToExplode);
    EXPECT_FALSE(board->Block(1, 1).riggedToExplode);
}

// The board used for the steps around a move: a run of 1s in the bottom row through player 2's
// square bomb, a combo for player 2 alone, so the arming shows whose turn change ran.
void DrawRunForPlayerTwo(Grid& board, const Picture& tiles, int32_t turn) {
    Draw(board, {"232", "111"}, {"...", ".s."}, tiles);
    board.turn = turn;
}

bool BottomRowArmed(const Grid& board) {
    for (int32_t x = 0; x < 3; ++x)
        if (!board.Block(x, 0).riggedToExplode) return false;
    return !board.Block(1, 1).riggedToExplode;
}

TEST_F(MatchRulesBoardTest, AfterAnAcceptedMoveTheWinIsCheckedThenTheTurnChangeRuns) {
    struct Case {
        const char* what;
        Picture tiles;
        int32_t turn;  // already handed over by the board's move
        int32_t target;
        int32_t winner;
        int32_t targetAfter;
        bool armed;
    };
    // Six cells; a fresh 3 x 2 match starts at 10.
    const std::vector<Case> cases = {
        {"nobody there yet: the target shrinks", {"000", "000"}, 2, 10, 0, 9, true},
        {"player 2 to move next, nothing armed for player 1", {"000", "000"}, 1, 10, 0, 9, false},
        {"player 1 reaches the target", {"111", "110"}, 2, 5, 1, 5, true},
        {"player 2 reaches the target", {"222", "220"}, 1, 5, 2, 5, false},
        {"tiles coloured by this move count", {"333", "440"}, 2, 3, 1, 3, true},
        {"a win on every cell under the cap still shrinks the target", {"111", "111"}, 2, 10, 1, 9, true},
        {"one tile short: no win, the target stays", {"111", "100"}, 2, 5, 0, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawRunForPlayerTwo(*board, c.tiles, c.turn);
        int32_t target = c.target;
        EXPECT_EQ(MatchRules::MoveAccepted(*board, target), c.winner);
        EXPECT_EQ(target, c.targetAfter);
        EXPECT_EQ(board->turn, c.turn);
        EXPECT_EQ(BottomRowArmed(*board), c.armed);
    }
}

TEST_F(MatchRulesBoardTest, APassHandsOverTheTurnAndRunsTheTurnChange) {
    struct Case {
        const char* what;
        Picture tiles;
        int32_t turn;
        int32_t target;
        int32_t turnAfter;
        int32_t targetAfter;
        bool armed;
    };
    const std::vector<Case> cases = {
        {"player 1 passes: player 2's run is armed", {"000", "000"}, 1, 10, 2, 9, true},
        {"player 2 passes: nothing armed for player 1", {"000", "000"}, 2, 10, 1, 9, false},
        {"a player within one tile of the target: it stays", {"111", "000"}, 1, 4, 2, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawRunForPlayerTwo(*board, c.tiles, c.turn);
        int32_t target = c.target;
        MatchRules::PassTurn(*board, target);
        EXPECT_EQ(board->turn, c.turnAfter);
        EXPECT_EQ(target, c.targetAfter);
        EXPECT_EQ(BottomRowArmed(*board), c.armed);
    }
}

}  // namespace
}  // namespace turfswap::test
