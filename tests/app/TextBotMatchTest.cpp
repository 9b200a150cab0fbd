// The text match as the computer sees it: a move goes through the text
// match with its win check and turn change, a pass hands the turn over with
// the new player's runs armed and the target kept, and the adapter notes
// what the computer did.
#include "app/cli/text_match_TextBotMatch.h"
#include "app/cli/text_match_TextMatch.h"
#include "platform/core/SeededPlatformRandom.h"
#include "tests/support/BoardPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

using cli::TextBotMatch;
using cli::TextMatch;

class TextBotMatchTest : public ::testing::Test {
protected:
    void TearDown() override { Grid::width = Grid::heigth = Grid::kDefaultSize; }

    SeededPlatformRandom random{0};
};

TEST_F(TextBotMatchTest, AMoveGoesThroughTheTextMatchAndIsNoted) {
    struct Case {
        const char* what;
        bool accepted;
    };
    for (const Case& c : {Case{"an accepted swap", true}, Case{"a refused swap", false}}) {
        SCOPED_TRACE(c.what);
        TextMatch text(6, 42, nullptr, random);
        TextBotMatch match(text);
        const std::vector<Move> accepted = text.Board().AcceptedSwaps();
        ASSERT_FALSE(accepted.empty());
        Move move = accepted.front();
        if (!c.accepted) {
            // A swap of two blocks far from any run: find the first one the rules refuse.
            bool found = false;
            for (int32_t x = 0; x + 1 < Grid::width && !found; ++x)
                for (int32_t y = 0; y < Grid::heigth && !found; ++y) {
                    const Move trial{x, y, x + 1, y};
                    if (std::find(accepted.begin(), accepted.end(), trial) == accepted.end()) {
                        move = trial;
                        found = true;
                    }
                }
            ASSERT_TRUE(found);
        }
        const int32_t target = text.WinIntCond();
        const std::string before = text.State();

        EXPECT_EQ(match.MakeMove(move), c.accepted);
        EXPECT_TRUE(match.acted);
        EXPECT_EQ(match.played, c.accepted);
        EXPECT_FALSE(match.passed);
        EXPECT_EQ(match.lastMove, move);
        // An accepted move hands the turn over and the turn change shrinks the target at once.
        EXPECT_EQ(text.Board().turn, c.accepted ? 2 : 1);
        EXPECT_EQ(text.WinIntCond(), c.accepted ? target - 1 : target);
        if (!c.accepted) {
            EXPECT_EQ(text.State(), before);
        }

        match.ClearActions();
        EXPECT_FALSE(match.acted || match.played || match.passed);
    }
}

TEST_F(TextBotMatchTest, APassHandsOverTheTurnArmsTheNewPlayersRunsAndKeepsTheTarget) {
    struct Case {
        int32_t turn;
        bool armed;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE("player " + std::to_string(c.turn) + " passes");
        TextMatch text(3, 1, nullptr, random);
        TextBotMatch match(text);
        // A run of 1s in the bottom row through player 2's square bomb: a combo for player 2 alone.
        Draw(text.Board(), {"232", "111"}, {"...", ".s."});
        text.Board().turn = c.turn;
        const int32_t target = text.WinIntCond();

        match.PassTurn();
        EXPECT_TRUE(match.acted);
        EXPECT_TRUE(match.passed);
        EXPECT_FALSE(match.played);
        EXPECT_EQ(text.Board().turn, c.turn == 1 ? 2 : 1);
        EXPECT_EQ(text.WinIntCond(), target);
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(text.Board().Block(x, 0).riggedToExplode, c.armed) << x;
        EXPECT_FALSE(text.Board().Block(1, 1).riggedToExplode);
    }
}

TEST_F(TextBotMatchTest, TheMatchIsOverForTheComputerOnceAMoveWins) {
    TextMatch text(6, 42, nullptr, random);
    TextBotMatch match(text);
    EXPECT_FALSE(match.GameOver());
    EXPECT_TRUE(match.InBotGame());
    for (int32_t n = 0; n < 500 && text.Winner() == 0; ++n) {
        const std::vector<Move> moves = text.Board().AcceptedSwaps();
        ASSERT_FALSE(moves.empty());
        ASSERT_TRUE(match.MakeMove(moves.front()));
        EXPECT_EQ(match.GameOver(), text.Winner() != 0);
        EXPECT_EQ(match.InBotGame(), text.Winner() == 0);
        EXPECT_EQ(match.WinIntCond(), text.WinIntCond());
    }
    ASSERT_NE(text.Winner(), 0);
    EXPECT_TRUE(match.GameOver());
    EXPECT_FALSE(match.InBotGame());
}

}  // namespace
}  // namespace turfswap::test
