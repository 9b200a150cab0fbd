// Timings of the rules engine on 9 x 9 boards.
//   BM_MakeMove: Grid::MakeMove with its cascade and refill on the live
//     board, over the positions of a long seeded random match (each
//     position restored before the move; only the move is timed).
//   BM_SetUpBoard: the match set-up of a 9 x 9 board (fill, quiet cascade, tiles).
//   BM_ScratchTrial: what the computer does per candidate: copy the live
//     board to a scratch board, try the swap and run its cascade.
#include "app/turfswap/SceneWiring.h"
#include "platform/core/SeededPlatformRandom.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace turfswap {
namespace {

constexpr int32_t kBoardSize = 9;
constexpr int64_t kMatchSeed = 24680;
// Moves recorded for the long match; a finished match starts a new one.
constexpr int kRecordedMoves = 1500;

// One recorded position: the board, the generator and the move made from it.
struct Position {
    std::unique_ptr<Grid> board;
    RandomGenerator generator;
    Move move{};
};

// The live board and generator, and the positions of a long random match on them.
class LongMatch {
public:
    LongMatch() {
        std::mt19937 picker(kMatchSeed);
        int64_t seed = kMatchSeed;
        live.SetUpBoard(kBoardSize, seed, 0);
        while (static_cast<int>(positions.size()) < kRecordedMoves) {
            const std::vector<Move> moves = live.AcceptedSwaps();
            if (moves.empty()) {
                live.SetUpBoard(kBoardSize, ++seed, 0);
                continue;
            }
            Position& position = positions.emplace_back();
            position.board = std::make_unique<Grid>();
            position.board->CopyStateFromGrid(live);
            position.generator = generator;
            position.move = moves[picker() % moves.size()];
            live.MakeMove(position.move[0], position.move[1], position.move[2], position.move[3]);
        }
    }
    // Puts the live board back to a recorded position.
    void Restore(const Position& position) {
        live.CopyStateFromGrid(*position.board);
        generator.seed = position.generator.seed;
        generator.origSeed = position.generator.origSeed;
        generator.seedRollTimes = position.generator.seedRollTimes;
    }

    RandomGenerator generator;
    Grid live;
    SeededPlatformRandom random{kMatchSeed};
    SceneWiring wiring{{.board = &live, .generator = &generator, .random = &random}};
    std::vector<Position> positions;
};

LongMatch& Match() {
    static LongMatch match;
    return match;
}

void BM_MakeMove(benchmark::State& state) {
    LongMatch& match = Match();
    size_t k = 0;
    for (auto _ : state) {
        const Position& position = match.positions[k];
        match.Restore(position);
        const auto start = std::chrono::steady_clock::now();
        const bool made =
            match.live.MakeMove(position.move[0], position.move[1], position.move[2], position.move[3]);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(made);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        k = (k + 1) % match.positions.size();
    }
}
BENCHMARK(BM_MakeMove)->UseManualTime();

void BM_SetUpBoard(benchmark::State& state) {
    LongMatch& match = Match();
    int64_t seed = 12345;
    for (auto _ : state) {
        match.live.SetUpBoard(kBoardSize, seed++, 0);
        benchmark::DoNotOptimize(match.live.tileTypes.data());
    }
}
BENCHMARK(BM_SetUpBoard);

void BM_ScratchTrial(benchmark::State& state) {
    LongMatch& match = Match();
    Grid scratch;
    size_t k = 0;
    for (auto _ : state) {
        const Position& position = match.positions[k];
        scratch.CopyStateFromGrid(*position.board);
        scratch.DoesMoveProduceCombos(position.move[0], position.move[1], position.move[2], position.move[3]);
        benchmark::DoNotOptimize(scratch.ProcessBoardEvents(true, true, true));
        k = (k + 1) % match.positions.size();
    }
}
BENCHMARK(BM_ScratchTrial);

}  // namespace
}  // namespace turfswap

BENCHMARK_MAIN();
