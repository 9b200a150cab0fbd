// Frame cost of the engine on the software renderer (headless, 540 x 960):
// a 9 x 9 board of animated block sprites with and without 300 live particles,
// and the whole gallery. The gallery run also reports the process's peak
// resident memory (run it alone with --benchmark_filter=Gallery for a clean figure).
#include "app/turfswap/Gallery.h"
#include "bench/frame_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace turfswap {
namespace {

using bench::Board;
using bench::BuildBoard;
using bench::StartHeadlessEngine;

constexpr float kDt = 1.0f / 60;

void BoardFrame(benchmark::State& state, bool particles) {
    auto engine = StartHeadlessEngine(state);
    if (!engine) return;
    Board board = BuildBoard(*engine, {.particles = particles});
    for (int i = 0; i < 150; ++i) engine->Frame(kDt);  // warm caches, fill the particles
    for (auto _ : state) engine->Frame(kDt);
    if (particles)
        state.counters["particles"] =
            static_cast<double>(engine->Find("Board/Sparks")->Get<ParticleEmitter>()->Count());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BoardFrame(benchmark::State& state) {
    BoardFrame(state, false);
}
void BM_BoardFrameWith300Particles(benchmark::State& state) {
    BoardFrame(state, true);
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void BM_GalleryFrame(benchmark::State& state) {
    auto engine = StartHeadlessEngine(state);
    if (!engine) return;
    Gallery gallery(*engine);
    for (int i = 0; i < 120; ++i) engine->Frame(kDt);
    for (auto _ : state) engine->Frame(kDt);
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
}

BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrameWith300Particles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace turfswap

BENCHMARK_MAIN();
