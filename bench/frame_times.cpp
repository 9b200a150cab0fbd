// Frame times of the engine on the software renderer, headless at 540 x 960.
//
// Run it pinned to one core, with repetitions:
//   taskset -c 3 build/bin/bench_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Each iteration runs a scene for 600 frames after a warm-up; the time shown
// is the median frame, the counter worst_ms the worst one (its "max" row is
// the worst over all repetitions), image_cache_MiB what the renderer keeps.
//
// - BM_GalleryFrame: the gallery screen, every kind of engine object.
// - BM_BoardFrame: 81 tiles and 81 blocks, each block of its own colour,
//   breathing in scale and rotation and fading its alpha a little, every frame.
//
// Another scene (a whole match, say) is timed the same way: build it on an
// engine from StartHeadlessEngine() and call RunTimedFrames (frame_support.h).
#include "app/turfswap/Gallery.h"
#include "bench/frame_support.h"
#include "platform/engine/Renderer.h"

#include <benchmark/benchmark.h>

namespace turfswap::bench {
namespace {

constexpr int kWarmUpFrames = 180;
constexpr int kTimedFrames = 600;

void ReportCache(benchmark::State& state, Engine& engine) {
    state.counters["image_cache_MiB"] =
        static_cast<double>(engine.Render()->ImageCacheBytes()) / (1024.0 * 1024.0);
}

void BM_GalleryFrame(benchmark::State& state) {
    auto engine = StartHeadlessEngine(state);
    if (!engine) return;
    Gallery gallery(*engine);
    RunTimedFrames(state, *engine, kWarmUpFrames, kTimedFrames);
    ReportCache(state, *engine);
}

void BM_BoardFrame(benchmark::State& state) {
    auto engine = StartHeadlessEngine(state);
    if (!engine) return;
    Board board = BuildBoard(*engine, {.alphaChanges = true});
    RunTimedFrames(state, *engine, kWarmUpFrames, kTimedFrames);
    ReportCache(state, *engine);
}

BENCHMARK(BM_GalleryFrame)->Apply(FrameTimed);
BENCHMARK(BM_BoardFrame)->Apply(FrameTimed);

}  // namespace
}  // namespace turfswap::bench

BENCHMARK_MAIN();
