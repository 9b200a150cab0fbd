// Frame cost of the engine on the software renderer (headless, 540 x 960):
// a 9 x 9 board of animated block sprites with and without 300 live particles,
// and the whole gallery. The gallery run also reports the process's peak
// resident memory (run it alone with --benchmark_filter=Gallery for a clean figure).
#include "app/turfswap/Gallery.h"

#include "platform/engine/Animator.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/SpriteRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace turfswap {
namespace {

constexpr int kBoardSide = 9;
constexpr float kStep = 0.6f;
constexpr int kParticles = 300;
constexpr float kDt = 1.0f / 60;

std::unique_ptr<Engine> StartEngine() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto engine = std::make_unique<Engine>(EngineSettings{}, TURFSWAP_BENCH_ASSETS_DIR, EngineServices{});
    std::string error;
    if (!engine->Start(DisplayMode::Headless, &error)) return nullptr;
    return engine;
}

// A board of breathing blocks on tiles, and an emitter holding 300 particles.
void BuildBoard(Engine& engine, bool particles) {
    auto scene = std::make_unique<Scene>();
    AnimationClip breathe;
    breathe.name = "Breathe";
    breathe.length = 1.2f;
    breathe.loop = true;
    breathe.tracks.push_back(
        {"", TrackProperty::Scale, {{0, {1, 1}}, {0.6f, {1.12f, 1.12f}}, {1.2f, {1, 1}}}});
    breathe.tracks.push_back({"", TrackProperty::Rotation, {{0, {-6}}, {0.6f, {6}}, {1.2f, {-6}}}});
    scene->AddClip(breathe);
    SceneObject& board = scene->AddTopLevel(std::make_unique<SceneObject>("Board"));
    for (int x = 0; x < kBoardSide; ++x)
        for (int y = 0; y < kBoardSide; ++y) {
            Vec2 at{(x - 4) * kStep, (y - 4) * kStep};
            auto tile = std::make_unique<SceneObject>("Tile");
            tile->position = at;
            tile->size = {kStep * 0.97f, kStep * 0.97f};
            tile->Add(std::make_unique<SpriteRenderer>()).image = "tile.svg";
            board.AddChild(std::move(tile));
            auto block = std::make_unique<SceneObject>("Block");
            block->position = at;
            block->size = {kStep * 0.85f, kStep * 0.85f};
            auto& sprite = block->Add(std::make_unique<SpriteRenderer>());
            sprite.image = "block.svg";
            sprite.order = 1;
            sprite.color = {0.3f + 0.07f * x, 0.9f - 0.08f * y, 0.6f, 1};
            auto& animator = block->Add(std::make_unique<Animator>());
            animator.defaultClip = "Breathe";
            animator.speed = 0.8f + 0.05f * ((x + y) % 8);
            board.AddChild(std::move(block));
        }
    if (particles) {
        auto fx = std::make_unique<SceneObject>("Sparks");
        auto& p = fx->Add(std::make_unique<ParticleEmitter>());
        p.image = "glow.svg";
        p.maxParticles = kParticles;
        p.lifetime = {2, 2};
        p.rate = kParticles;  // per second, with a 2 s life: the cap stays full
        p.gravity = 0;
        p.speed = {0.2f, 1.2f};
        board.AddChild(std::move(fx));
    }
    engine.SetScene(std::move(scene));
}

void BoardFrame(benchmark::State& state, bool particles) {
    auto engine = StartEngine();
    if (!engine) {
        state.SkipWithError("no headless engine");
        return;
    }
    BuildBoard(*engine, particles);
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
    auto engine = StartEngine();
    if (!engine) {
        state.SkipWithError("no headless engine");
        return;
    }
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
