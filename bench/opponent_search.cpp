// The computer's search on 9 x 9 mid-game positions drawn from seeded
// self-play (the computer against itself, strength 1900 against 1300):
//   BM_WholeSearch   a whole depth-2 search, from start to hand-over
//   BM_LongestSlice  the longest slice of that search (manual time): one
//                    accepted candidate with its full reply search, the
//                    most one frame pays
//   BM_Floor         the least work of those searches: a local acceptance
//                    check per candidate swap and one copy and cascade per
//                    accepted swap, at both levels; search_to_floor is the
//                    search's time over it on the same positions
//   BM_WholeSearchAllAccepted  a whole search on positions where a marked run
//                    stands at the start of the turn, so nearly every swap is
//                    accepted: the slowest searches of a game (and
//                    BM_LongestSliceAllAccepted their longest slice,
//                    BM_FloorAllAccepted their floor)
// Each iteration searches the next position of the set; the counters give the
// median and the worst position. Run with
//   bench_opponent --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "app/turfswap/SceneWiring.h"
#include "match/MatchRules.h"
#include "opponent/BotDefaults.h"
#include "opponent/BotMatch.h"
#include "opponent/BotPlayer.h"
#include "opponent/SimulatedFrameScheduler.h"
#include "platform/core/SeededPlatformRandom.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/Services.h"
#include "rules/SwapAcceptance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace turfswap {
namespace {

constexpr int32_t kSize = 9;
constexpr int32_t kSearchDepth = 2;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int64_t kMaxFrames = 1000000;
// Self-play games that give the positions, and the moves at which positions are taken.
constexpr int64_t kFirstSeed = 1000;
constexpr int32_t kGames = 8;
constexpr std::array<int32_t, 3> kSampleMoves = {6, 12, 18};
// Positions in which at least this share of the swaps is accepted, how many
// of them are kept, and how many games may be played to find them.
constexpr double kAllAcceptedShare = 0.9;
constexpr size_t kAllAcceptedPositions = 8;
constexpr int32_t kMaxGames = 40;
constexpr std::array<int32_t, 2> kSelfplayStrength = {1900, 1300};
constexpr int32_t kChoiceSeed = 99;
constexpr int32_t kMoveLimit = 60;

// A live offline match for the self-play that draws the positions.
class SelfplayMatch final : public BotMatch {
public:
    SelfplayMatch(Grid& live, int32_t winIntCond) : live_(live), winIntCond_(winIntCond) {}
    int32_t WinIntCond() const override { return winIntCond_; }
    int32_t FreeMovesOnBot() const override { return 0; }
    bool GameStarted() const override { return true; }
    bool GameOver() const override { return over; }
    bool InBotGame() const override { return !over; }
    bool InFillerGame() const override { return false; }
    int32_t OwnPlayerType() const override { return 1; }
    bool MakeMove(const std::array<int32_t, 4>& move) override {
        acted = live_.MakeMove(move[0], move[1], move[2], move[3]);
        if (!acted) return false;
        over = MatchRules::MoveAccepted(live_, winIntCond_) != 0;
        return true;
    }
    void PassTurn() override {
        MatchRules::PassTurn(live_, winIntCond_);
        acted = true;
    }
    bool acted = false;
    bool over = false;

private:
    Grid& live_;
    int32_t winIntCond_;
};

struct Position {
    std::unique_ptr<Grid> board;
    int32_t winIntCond = 0;
};

// Everything a search needs, set up once for the whole program.
struct Bench {
    RandomGenerator generator;
    Grid live;
    SeededPlatformRandom random{kChoiceSeed};
    SceneWiring wiring{{.board = &live, .generator = &generator, .random = &random}};
    EmptyStore store;
    SimulatedFrameScheduler loop;
    IdleBotView view;
    NoBotLevels levels;
    std::vector<Position> positions;
    std::vector<Position> allAccepted;

    Bench() {
        for (int32_t game = 0; game < kMaxGames; ++game) {
            if (game >= kGames && allAccepted.size() >= kAllAcceptedPositions) break;
            DrawPositions(kFirstSeed + game, game < kGames);
        }
    }

    // Plays one self-play game, keeping the sampled positions (if `sample`) and the all-accepted ones.
    void DrawPositions(int64_t seed, bool sample) {
        live.SetUpBoard(kSize, seed, 0);
        SelfplayMatch match(live, MatchRules::StartWinTarget(kSize, kSize));
        std::array<std::unique_ptr<BotPlayer>, 2> bots;
        for (size_t side = 0; side < bots.size(); ++side) {
            bots[side] = std::make_unique<BotPlayer>(
                BotServices{RulesServices::Log(), random, store, loop, match, view, levels});
            bots[side]->shortCalc = false;
            bots[side]->calcDepth = kSearchDepth;
            bots[side]->Reset();
            bots[side]->difficulty = kSelfplayStrength[side];
        }
        for (int32_t move = 1; move <= kMoveLimit && !match.over; ++move) {
            if (sample && std::find(kSampleMoves.begin(), kSampleMoves.end(), move) != kSampleMoves.end()) {
                positions.push_back(Keep(match.WinIntCond()));
            }
            if (allAccepted.size() < kAllAcceptedPositions &&
                static_cast<double>(live.AcceptedSwaps().size()) >=
                    kAllAcceptedShare * (2 * Grid::width * Grid::heigth - Grid::width - Grid::heigth)) {
                allAccepted.push_back(Keep(match.WinIntCond()));
            }
            match.acted = false;
            bots[live.turn == 2 ? 1 : 0]->StartGettingAsyncMoves(true);
            for (int64_t frame = 0; !match.acted && frame < kMaxFrames; ++frame)
                loop.AdvanceFrame(kFrameSeconds);
        }
    }

    // A copy of the live board, on a scratch board.
    Position Keep(int32_t winIntCond) {
        Position position{std::make_unique<Grid>(Grid::Scratch{}), winIntCond};
        position.board->CopyStateFromGrid(live);
        return position;
    }

    // Sets the live board to position `index` of a set (cycling through it).
    const Position& Load(size_t index, const std::vector<Position>& set) {
        const Position& position = set[index % set.size()];
        live.CopyStateFromGrid(*position.board);
        return position;
    }

    // A computer searching as in an adventure level, for `match`.
    std::unique_ptr<BotPlayer> Computer(BotMatch& match) {
        auto bot = std::make_unique<BotPlayer>(
            BotServices{RulesServices::Log(), random, store, loop, match, view, levels});
        bot->shortCalc = false;
        bot->calcDepth = kSearchDepth;
        bot->Reset();
        return bot;
    }
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

double Millis(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Median and worst of per-position figures, as counters.
void Report(benchmark::State& state, std::vector<double> figures) {
    if (figures.empty()) return;
    std::sort(figures.begin(), figures.end());
    state.counters["median_position_ms"] = figures[figures.size() / 2];
    state.counters["worst_position_ms"] = figures.back();
}

// True, with the benchmark skipped, when the self-play games gave no position of the set.
bool NoneCameUp(benchmark::State& state, const std::vector<Position>& set) {
    if (!set.empty()) return false;
    state.SkipWithError("no such position came up in the self-play games");
    return true;
}

// Whole searches over a set of positions, one position per iteration.
void WholeSearches(benchmark::State& state, const std::vector<Position>& set) {
    Bench& bench = Shared();
    if (NoneCameUp(state, set)) return;
    std::vector<double> perPosition;
    size_t index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SelfplayMatch match(bench.live, bench.Load(index++, set).winIntCond);
        auto bot = bench.Computer(match);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bot->StartGettingAsyncMoves(false);
        bench.loop.RunTasks(kFrameSeconds, kMaxFrames);
        perPosition.push_back(Millis(std::chrono::steady_clock::now() - start));
        benchmark::DoNotOptimize(bot->movesAsync.data());
        state.PauseTiming();
        bot.reset();
        state.ResumeTiming();
    }
    Report(state, perPosition);
}

void BM_WholeSearch(benchmark::State& state) {
    WholeSearches(state, Shared().positions);
}

void BM_WholeSearchAllAccepted(benchmark::State& state) {
    WholeSearches(state, Shared().allAccepted);
}

// The longest slice of whole searches over a set of positions, one position per iteration.
void LongestSlices(benchmark::State& state, const std::vector<Position>& set) {
    Bench& bench = Shared();
    if (NoneCameUp(state, set)) return;
    std::vector<double> perPosition;
    size_t index = 0;
    for (auto _ : state) {
        SelfplayMatch match(bench.live, bench.Load(index++, set).winIntCond);
        auto bot = bench.Computer(match);
        auto start = std::chrono::steady_clock::now();
        bot->StartGettingAsyncMoves(false);
        double longest = Millis(std::chrono::steady_clock::now() - start);
        while (bot->IsSearching()) {
            start = std::chrono::steady_clock::now();
            bench.loop.AdvanceFrame(kFrameSeconds);
            longest = std::max(longest, Millis(std::chrono::steady_clock::now() - start));
        }
        perPosition.push_back(longest);
        state.SetIterationTime(longest / 1000.0);
    }
    Report(state, perPosition);
}

void BM_LongestSlice(benchmark::State& state) {
    LongestSlices(state, Shared().positions);
}

void BM_LongestSliceAllAccepted(benchmark::State& state) {
    LongestSlices(state, Shared().allAccepted);
}

// The least any depth-2 search of a position must do: one local acceptance
// check per candidate swap at both levels, and one board copy and cascade
// per swap accepted at either level; no scoring, no ordering, no slicing.
// Returns how many swaps were accepted.
int32_t FloorWork(const Grid& live, Grid& candidates, Grid& replies) {
    const int32_t mover = live.turn;
    const int32_t other = OtherPlayer(mover);
    int32_t accepted = 0;
    auto playOut = [&](Grid& trial, const Grid& source, const Move& move, int32_t player) {
        trial.CopyStateFromGrid(source);
        trial.SwapForMove(move);
        const int32_t savedTurn = trial.turn;
        trial.turn = player;
        benchmark::DoNotOptimize(trial.ProcessBoardEvents(true, true, true));
        trial.turn = savedTurn;
        ++accepted;
    };
    const SwapAcceptance root(live);
    for (int32_t i = 0; i < Grid::width; ++i) {
        for (int32_t j = 0; j < Grid::heigth; ++j) {
            for (int32_t k = 0; k < 2; ++k) {
                const Move move{i, j, i + k, j + 1 - k};
                if (!root.Accepts(move)) continue;
                playOut(candidates, live, move, mover);
                const SwapAcceptance reply(candidates);
                for (int32_t x = 0; x < Grid::width; ++x) {
                    for (int32_t y = 0; y < Grid::heigth; ++y) {
                        for (int32_t n = 0; n < 2; ++n) {
                            const Move answer{x, y, x + n, y + 1 - n};
                            if (reply.Accepts(answer)) playOut(replies, candidates, answer, other);
                        }
                    }
                }
            }
        }
    }
    return accepted;
}

// The floor of each position of a set next to the whole search of the same
// position, one position per iteration: the counters give the floor's median
// and worst, and search_to_floor, the median over positions of search time
// over floor time.
void Floors(benchmark::State& state, const std::vector<Position>& set) {
    Bench& bench = Shared();
    if (NoneCameUp(state, set)) return;
    Grid candidates{Grid::Scratch{}};
    Grid replies{Grid::Scratch{}};
    std::vector<double> perPosition;
    std::vector<double> ratios;
    size_t index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Position& position = bench.Load(index++, set);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FloorWork(bench.live, candidates, replies));
        const double floor = Millis(std::chrono::steady_clock::now() - start);
        perPosition.push_back(floor);
        state.PauseTiming();
        SelfplayMatch match(bench.live, position.winIntCond);
        auto bot = bench.Computer(match);
        const auto searchStart = std::chrono::steady_clock::now();
        bot->StartGettingAsyncMoves(false);
        bench.loop.RunTasks(kFrameSeconds, kMaxFrames);
        const double search = Millis(std::chrono::steady_clock::now() - searchStart);
        bot.reset();
        if (floor > 0) ratios.push_back(search / floor);
        state.ResumeTiming();
    }
    Report(state, perPosition);
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    state.counters["search_to_floor"] = ratios[ratios.size() / 2];
}

void BM_Floor(benchmark::State& state) {
    Floors(state, Shared().positions);
}

void BM_FloorAllAccepted(benchmark::State& state) {
    Floors(state, Shared().allAccepted);
}

BENCHMARK(BM_WholeSearch)->Unit(benchmark::kMillisecond)->Iterations(48);
BENCHMARK(BM_LongestSlice)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(48);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(48);
BENCHMARK(BM_WholeSearchAllAccepted)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK(BM_LongestSliceAllAccepted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(16);
BENCHMARK(BM_FloorAllAccepted)->Unit(benchmark::kMillisecond)->Iterations(16);

}  // namespace
}  // namespace turfswap

BENCHMARK_MAIN();
