// The quick per-swap acceptance must give the very answers of trying each
// swap on a scratch copy of the board, and an accepted swap taken on a copy
// must leave the board the trial would have left: the computer's candidate
// lists depend on both.
#include "rules/CustomRules.h"
#include "rules/SwapAcceptance.h"
#include "tests/rules/RandomBoards.h"
#include "tests/support/BoardTest.h"

#include <random>
#include <string>

namespace turfswap::test {
namespace {

// Every move worth asking about on a board: each neighbour swap, the swaps
// that fall off the board, a cell with itself, far swaps along a line and
// diagonal ones.
std::vector<Move> MovesToAsk() {
    std::vector<Move> moves;
    for (int32_t x = -1; x <= Grid::width; ++x) {
        for (int32_t y = -1; y <= Grid::heigth; ++y) {
            moves.push_back({x, y, x + 1, y});
            moves.push_back({x, y, x, y + 1});
            moves.push_back({x, y, x, y});
            moves.push_back({x, y, x + 1, y + 1});
            moves.push_back({x, y, Grid::width - 1 - x, y});
            moves.push_back({x, y, x, Grid::heigth - 1 - y});
        }
    }
    return moves;
}

using SwapAcceptanceTest = BoardTest;

TEST_F(SwapAcceptanceTest, AgreesWithTheTrialOnACopyOnRandomBoards) {
    std::mt19937 random(20240611);
    Grid trial{Grid::Scratch{}};
    Grid taken{Grid::Scratch{}};
    SwapAcceptance acceptance;
    int32_t accepted = 0;
    int32_t refused = 0;
    for (int32_t n = 0; n < 2000; ++n) {
        DrawRandom(*board, random, 3 + n % 7, 3 + (n / 7) % 7);
        acceptance.Read(*board);
        for (const Move& move : MovesToAsk()) {
            trial.CopyStateFromGrid(*board);
            const bool expected = trial.DoesMoveProduceCombos(move[0], move[1], move[2], move[3]);
            ASSERT_EQ(acceptance.Accepts(move), expected)
                << "board " << n << " move " << move[0] << "," << move[1] << " " << move[2] << "," << move[3];
            if (!expected) {
                ++refused;
                continue;
            }
            ++accepted;
            // On every fourth board, an accepted swap taken on a copy leaves
            // what the trial left, and so does its cascade.
            if (n % 4 != 0) continue;
            taken.CopyStateFromGrid(*board);
            taken.SwapForMove(move);
            ASSERT_EQ(Dump(taken), Dump(trial)) << "board " << n;
            trial.ProcessBoardEvents(true, true, true);
            taken.ProcessBoardEvents(true, true, true);
            ASSERT_EQ(Dump(taken), Dump(trial)) << "board " << n;
        }
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(accepted, 30000);
    EXPECT_GT(refused, 30000);
}

TEST_F(SwapAcceptanceTest, GridAcceptedSwapsMatchesTrialsOnCopies) {
    std::mt19937 random(777);
    Grid trial{Grid::Scratch{}};
    for (int32_t n = 0; n < 500; ++n) {
        DrawRandom(*board, random, 3 + n % 7, 3 + (n / 3) % 7);
        std::vector<Move> expected;
        for (int32_t x = 0; x < Grid::width; ++x) {
            for (int32_t y = 0; y < Grid::heigth; ++y) {
                for (const Move move : {Move{x, y, x + 1, y}, Move{x, y, x, y + 1}}) {
                    trial.CopyStateFromGrid(*board);
                    if (trial.DoesMoveProduceCombos(move[0], move[1], move[2], move[3]))
                        expected.push_back(move);
                }
            }
        }
        ASSERT_EQ(board->AcceptedSwaps(), expected) << "board " << n;
    }
}

// Small boards where the quick answer is easy to get wrong.
struct Case {
    const char* name;
    Picture colors;
    Picture specials;
    int32_t turn;
    Move move;
    bool accepted;
};

const std::vector<Case> kCases = {
    {"the only standing run is broken by the swap", {"123", "231", "111"}, {}, 1, {1, 0, 1, 1}, false},
    {"a run standing elsewhere still stands", {"222", "231", "111"}, {}, 1, {1, 0, 1, 1}, true},
    {"a run made at the far end of the line", {"312", "231", "113"}, {}, 1, {2, 0, 2, 1}, true},
    {"the swap makes a run in the column", {"312", "213", "121"}, {}, 1, {0, 0, 1, 0}, true},
    {"a swap of two alike keeps the run through them", {"123", "231", "111"}, {}, 1, {0, 0, 1, 0}, true},
    {"an opponent's special stops the run",
     {"123", "231", "112"},
     {"...", "...", ".s."},
     1,
     {2, 0, 2, 1},
     false},
    {"one's own special runs along", {"123", "231", "112"}, {"...", "...", ".S."}, 1, {2, 0, 2, 1}, true},
    {"two own specials swap without a run",
     {"123", "231", "452"},
     {"...", "...", "SH."},
     1,
     {0, 0, 1, 0},
     true},
    {"two of the opponent's specials do not",
     {"123", "231", "452"},
     {"...", "...", "sh."},
     1,
     {0, 0, 1, 0},
     false},
    {"a cell with itself is no double-special swap",
     {"123", "231", "452"},
     {"...", "...", "S.."},
     1,
     {0, 0, 0, 0},
     false},
    {"empty cells make no run", {"000", "231", "001"}, {}, 1, {2, 0, 2, 1}, false},
    {"a swap off the board", {"123", "231", "111"}, {}, 1, {2, 0, 3, 0}, false},
};

TEST_F(SwapAcceptanceTest, Cases) {
    for (const Case& c : kCases) {
        Draw(*board, c.colors, c.specials);
        board->turn = c.turn;
        Grid trial{Grid::Scratch{}};
        trial.CopyStateFromGrid(*board);
        EXPECT_EQ(trial.DoesMoveProduceCombos(c.move[0], c.move[1], c.move[2], c.move[3]), c.accepted)
            << c.name;
        EXPECT_EQ(SwapAcceptance(*board).Accepts(c.move), c.accepted) << c.name;
    }
}

}  // namespace
}  // namespace turfswap::test
