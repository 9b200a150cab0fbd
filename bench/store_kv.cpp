// Speed of the player's key-value store. A menu frame reads dozens of keys, so
// a get must stay far below a microsecond; sets are written through to the
// file, once with the default durability and once syncing every write.
#include "platform/store/SqliteStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace turfswap {
namespace {

constexpr int kKeysInProfile = 600;  // about what a well-played profile holds

class QuietLog : public DebugLog {
public:
    void Log(std::string_view) override {}
    void LogError(std::string_view text) override { errors += std::string(text) + "\n"; }
    std::string errors;
};

// A store in a fresh temporary folder, filled like a played profile, removed at the end.
class BenchStore {
public:
    explicit BenchStore(bool syncEveryWrite) {
        std::string pattern = (std::filesystem::temp_directory_path() / "turfswap-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data()) != nullptr ? pattern : "turfswap-bench";
        StoreOptions options;
        options.syncEveryWrite = syncEveryWrite;
        store = SqliteStore::Open(File(), log, options);
        for (int i = 0; i < kKeysInProfile; ++i) {
            keys.push_back("chalprogrs" + std::to_string(i));
            store->SetInt(keys.back(), i);
        }
        store->SetString("nickname", "A player with a longish nickname");
    }
    ~BenchStore() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    QuietLog log;
    std::unique_ptr<SqliteStore> store;
    std::vector<std::string> keys;
    std::filesystem::path File() const { return std::filesystem::path(folder_) / "profile.db"; }

private:
    std::string folder_;
};

void BM_GetInt(benchmark::State& state) {
    BenchStore bench(false);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.store->GetInt(bench.keys[i]));
        i = (i + 1) % bench.keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_GetIntMissing(benchmark::State& state) {
    BenchStore bench(false);
    for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetInt("savedgames77"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntMissing);

void BM_GetString(benchmark::State& state) {
    BenchStore bench(false);
    for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetString("nickname"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetString);

void BM_SetInt(benchmark::State& state) {
    BenchStore bench(state.range(0) != 0);
    int32_t value = 0;
    size_t i = 0;
    for (auto _ : state) {
        bench.store->SetInt(bench.keys[i], ++value);
        i = (i + 1) % bench.keys.size();
    }
    if (bench.store->FailedWrites() != 0) state.SkipWithError(bench.log.errors.c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt)->ArgName("sync")->Arg(0)->Arg(1)->UseRealTime();

void BM_SetString(benchmark::State& state) {
    BenchStore bench(false);
    const std::string text(400, 's');  // about a saved 9 x 9 match
    for (auto _ : state) bench.store->SetString("savedgames3", text);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetString)->UseRealTime();

void BM_Open(benchmark::State& state) {
    BenchStore bench(false);
    for (auto _ : state) {
        state.PauseTiming();
        bench.store.reset();
        state.ResumeTiming();
        bench.store = SqliteStore::Open(bench.File(), bench.log);
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace turfswap

BENCHMARK_MAIN();
