// Leaderboard around a player with 1,000,000 players in the store.
// The store is seeded once per run in a temp SQLite file (a few seconds).
// Compare the medians: the whole around-player call should stay within
// 1 ms, while counting the rows above a player grows with the store.
#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"
#include "server/Backend.h"
#include "server/ServerSettings.h"
#include "server/SqliteStorage.h"
#include "server/TokenSigner.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <random>

namespace {

using namespace turfswap::server;
using turfswap::BackendWire;
using turfswap::Endpoints;

constexpr int kPlayers = 1'000'000;
constexpr int kWindow = 99;
constexpr int kMeanElo = 1400;
constexpr int kEloSpread = 250;
constexpr const char* kSecret = "bench-secret-bench-secret-bench-secret-01";

// The seeded store, the backend over it and a session per sampled player.
struct World {
    std::filesystem::path dir;
    ServerSettings settings = ServerSettings::Defaults();
    std::unique_ptr<Backend> backend;
    std::vector<Account> players;
    std::vector<std::string> sessions;  // of a sample of players

    World() {
        dir = std::filesystem::temp_directory_path() / ("turfswap-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        settings.Set("token-secret", kSecret);
        settings.Set("db", (dir / "board.db").string());
        auto storage = std::make_unique<SqliteStorage>(settings.Text("db"));
        std::mt19937 rng(7);
        std::normal_distribution<double> elo(kMeanElo, kEloSpread);
        players.resize(kPlayers);
        for (int i = 0; i < kPlayers; ++i) {
            players[i].playerId = "P" + std::to_string(1'000'000'000 + i);
            players[i].displayName = "Player" + std::to_string(i);
            players[i].avatarUrl = std::to_string(i % 12);
            players[i].elo = std::max(0, static_cast<int>(elo(rng)));
        }
        storage->InsertAccounts(players);
        spdlog::set_level(spdlog::level::warn);
        backend = std::make_unique<Backend>(settings, std::move(storage));
        TokenSigner signer(kSecret);
        for (int i = 0; i < kPlayers; i += kPlayers / 1000)
            sessions.push_back(
                signer.Issue(BackendWire::kSessionPurpose, players[i].playerId, 4'000'000'000LL));
    }
    ~World() { std::filesystem::remove_all(dir); }
};

World& TheWorld() {
    static World world;
    return world;
}

// The order-statistic index alone: position and 99 entries.
void BM_LeaderboardIndexAround(benchmark::State& state) {
    World& w = TheWorld();
    std::size_t i = 0;
    for (auto _ : state) {
        const Account& a = w.players[(i++ * 7919) % w.players.size()];
        benchmark::DoNotOptimize(w.backend->Board().Around(a.row, kWindow));
    }
}
BENCHMARK(BM_LeaderboardIndexAround)->UseRealTime();

// The whole backend call: session check, the player's account, the index,
// the 99 names and avatars from SQLite, and the JSON reply.
void BM_BackendGetLeaderboardAroundPlayer(benchmark::State& state) {
    World& w = TheWorld();
    const std::string path = std::string(Endpoints::kApi) + BackendWire::Call::kGetLeaderboardAroundPlayer;
    const std::string body = nlohmann::ordered_json{
        {BackendWire::Key::kStatisticName, BackendWire::kStatistic},
        {BackendWire::Key::kMaxResultsCount,
         kWindow}}.dump();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& session = w.sessions[i++ % w.sessions.size()];
        auto reply = w.backend->Handle(path, body, BackendWire::kBearer + session);
        if (reply.status != BackendWire::kOk) state.SkipWithError("the call failed");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_BackendGetLeaderboardAroundPlayer)->UseRealTime()->Unit(benchmark::kMicrosecond);

// For comparison: the position by counting the rows above the player.
void BM_SqlCountRowsAbove(benchmark::State& state) {
    World& w = TheWorld();
    SQLite::Database db(w.settings.Text("db"), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT COUNT(*) FROM accounts WHERE elo > ? OR (elo = ? AND id < ?)");
    std::size_t i = 0;
    for (auto _ : state) {
        const Account& a = w.players[(i++ * 7919) % w.players.size()];
        q.reset();
        q.bind(1, a.elo);
        q.bind(2, a.elo);
        q.bind(3, static_cast<std::int64_t>(a.row));
        q.executeStep();
        benchmark::DoNotOptimize(q.getColumn(0).getInt64());
    }
}
BENCHMARK(BM_SqlCountRowsAbove)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
