// The window of 99 around a player, with the player's exact position, at
// 1,000,000 players: from the Redis sorted set that several server nodes
// share, beside the order-statistic tree of a server alone on its store.
// The million ratings are loaded once per run, by the pipelined ZADDs of a
// leaderboard build. Redis: TURFSWAP_BENCH_REDIS=HOST:PORT, else a
// throwaway redis-server started here on a free port (no persistence).
// The counter median_us is the median call; compare it between the two.
#include "app/load/LocalRedis.h"
#include "server/LeaderboardTree.h"
#include "server/RedisLink.h"
#include "server/SharedLeaderboard.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

using namespace turfswap::server;

constexpr int kPlayers = 1'000'000;
constexpr int kWindow = 99;
constexpr int kMeanElo = 1400;
constexpr int kEloSpread = 250;

// The Redis measured: the one named, or one of our own for the run.
struct BenchRedis {
    std::string address;
    turfswap::load::LocalRedis own;

    BenchRedis() {
        if (const char* given = std::getenv("TURFSWAP_BENCH_REDIS")) {
            address = given;
            return;
        }
        std::string error;
        if (!own.Start(error)) throw std::runtime_error(error);
        address = own.Address();
    }
};

// A million ratings in both leaderboards, and the accounts sampled.
struct World {
    BenchRedis redis;
    std::unique_ptr<RedisLink> link;
    std::vector<std::pair<std::int64_t, int>> ratings;
    LeaderboardTree tree;
    std::unique_ptr<SharedLeaderboard> shared;

    World() {
        std::mt19937 rng(7);
        std::normal_distribution<double> elo(kMeanElo, kEloSpread);
        for (int i = 0; i < kPlayers; ++i)
            ratings.push_back({i + 1, std::max(0, static_cast<int>(elo(rng)))});
        for (const auto& [row, value] : ratings) tree.Set(row, value);
        link = std::make_unique<RedisLink>(redis.address);
        const std::string key = "bench:" + std::to_string(getpid()) + ":lb";
        shared = std::make_unique<SharedLeaderboard>(*link, key, [this](const auto& visit) {
            for (const auto& [row, value] : ratings) visit(row, value);
        });
        link->Command({"DEL", key});
        const auto began = std::chrono::steady_clock::now();
        shared->Rebuild();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        std::fprintf(stderr, "loaded %d players into Redis in %lld ms\n", kPlayers,
                     static_cast<long long>(ms.count()));
        if (shared->Size() != tree.Size()) throw std::runtime_error("the two leaderboards differ in size");
    }
    ~World() {
        try {
            link->Command({"DEL", "bench:" + std::to_string(getpid()) + ":lb"});
        } catch (const std::exception&) {
        }
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// Times every call; the counter median_us is their median.
void AroundWithPosition(benchmark::State& state, Leaderboard& board) {
    World& w = TheWorld();
    std::vector<double> us;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [row, value] = w.ratings[(i++ * 7919) % w.ratings.size()];
        const auto began = std::chrono::steady_clock::now();
        auto window = board.Around(row, kWindow);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count());
        if (window.size() != static_cast<std::size_t>(kWindow)) state.SkipWithError("a short window");
        benchmark::DoNotOptimize(window);
    }
    std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
    state.counters["median_us"] = us[us.size() / 2];
}

void BM_TreeAroundWithPosition(benchmark::State& state) {
    AroundWithPosition(state, TheWorld().tree);
}
BENCHMARK(BM_TreeAroundWithPosition)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_RedisAroundWithPosition(benchmark::State& state) {
    AroundWithPosition(state, *TheWorld().shared);
}
BENCHMARK(BM_RedisAroundWithPosition)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    spdlog::set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
