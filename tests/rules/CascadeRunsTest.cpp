// The cascade keeps the runs it reads from one step to the next and reads
// again only the columns a step changed. A cascade made of the public steps,
// each reading the whole board afresh, must end on the very same board, on
// the live board (with its refill) and on scratch boards, under every rule set.
#include "rules/CustomRules.h"
#include "rules/Services.h"
#include "tests/rules/RandomBoards.h"
#include "tests/support/BoardTest.h"

#include <array>
#include <optional>
#include <random>
#include <string>

namespace turfswap::test {
namespace {

bool AnyRigged(const Grid& grid) {
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y)
            if (grid.Block(x, y).riggedToExplode) return true;
    return false;
}

// The cascade as the rules describe it, every combo check reading the whole board.
int32_t CascadeByWholeBoardSteps(Grid& grid) {
    if (!grid.CheckIfCombosExist() && !AnyRigged(grid)) return 0;
    int32_t steps = 0;
    while (true) {
        grid.ExplodeCombos(true, true);
        grid.MakeBlocksFall();
        grid.colorBlockMade = false;
        grid.TransformNewBlocks();
        if (grid.IsLive()) {
            for (int32_t x = 0; x < Grid::width; ++x) {
                for (int32_t y = 0; y < Grid::heigth; ++y) {
                    BlockData& b = grid.Block(x, y);
                    b.flyer = b.tileFlyer = b.tileFlyer1 = b.tileFlyer2 = false;
                }
            }
        }
        grid.LockInNewAreas();
        grid.ResetVisualHelpers();
        ++steps;
        if (grid.CheckIfCombosExist()) continue;
        if (!grid.emptysExist || grid.HasEmptys()) break;
        grid.emptysExist = false;
        const int32_t highest = CustomRules::GetStartColorCount(grid);
        for (int32_t x = 0; x < Grid::width; ++x) {
            for (int32_t y = 0; y < Grid::heigth; ++y) {
                BlockData& b = grid.Block(x, y);
                if (b.colorType == highest) b.riggedToExplode = b.flyer = true;
            }
        }
    }
    return steps;
}

using CascadeRunsTest = BoardTest;

TEST_F(CascadeRunsTest, EndsAsTheWholeBoardStepsOnRandomBoards) {
    std::mt19937 random(4242);
    Grid start{Grid::Scratch{}};
    Grid scratch{Grid::Scratch{}};
    int32_t longCascades = 0;
    for (int32_t n = 0; n < 1500; ++n) {
        DrawRandom(*board, random, 3 + static_cast<int32_t>(random() % 7),
                   3 + static_cast<int32_t>(random() % 7));
        const std::vector<Move> moves = board->AcceptedSwaps();
        const std::optional<Move> move =
            moves.empty() ? std::nullopt : std::optional<Move>(moves[random() % moves.size()]);
        start.CopyStateFromGrid(*board);
        const RandomGenerator generatorAtStart = *generator;
        for (Grid* grid : {board.get(), &scratch}) {
            auto restart = [&] {
                grid->CopyStateFromGrid(start);
                grid->startType = grid->endType = nullptr;
                grid->custom1handled = grid->colorBlockMade = false;
                if (move) grid->SwapForMove(*move);
                generator->seed = generatorAtStart.seed;
                generator->origSeed = generatorAtStart.origSeed;
                generator->seedRollTimes = generatorAtStart.seedRollTimes;
                RulesServices::Random().InitState(n);
            };
            restart();
            const int32_t expectedSteps = CascadeByWholeBoardSteps(*grid);
            const std::string expected = Dump(*grid);
            restart();
            const int32_t steps = grid->ProcessBoardEvents(true, true, true)[0];
            ASSERT_EQ(steps, expectedSteps) << "board " << n << (grid->IsLive() ? " live" : " scratch");
            ASSERT_EQ(Dump(*grid), expected) << "board " << n << (grid->IsLive() ? " live" : " scratch");
            longCascades += steps >= 3 ? 1 : 0;
        }
    }
    // Enough cascades ran several steps to read columns again many times.
    EXPECT_GT(longCascades, 300);
}

}  // namespace
}  // namespace turfswap::test
