// Shared pieces of the engine's frame benchmarks: a headless engine on the
// game's assets, the 9 x 9 board of breathing blocks over tiles, and timing
// frame by frame (median and worst), for any scene an Engine holds.
#pragma once

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SpriteRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace turfswap::bench {

constexpr int kBoardSide = 9;
constexpr float kBoardStep = 0.6f;
constexpr float kBreathSeconds = 1.2f;

// A headless engine (software renderer, 540 x 960, no sound) on the game's
// assets, with the services given; none, and the benchmark skipped, when SDL
// cannot start.
inline std::unique_ptr<Engine> StartHeadlessEngine(benchmark::State& state, EngineServices services = {}) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto engine = std::make_unique<Engine>(EngineSettings::Load(TURFSWAP_BENCH_ASSETS_DIR "/engine.json"),
                                           TURFSWAP_BENCH_ASSETS_DIR, services);
    std::string error;
    if (engine->Start(DisplayMode::Headless, &error)) return engine;
    state.SkipWithError(("no headless engine: " + error).c_str());
    return nullptr;
}

// Fades the board's blocks a little in and out with their breath, so their
// alpha changes every frame.
class BreathingAlpha : public Behaviour {
public:
    void LateUpdate(Engine&) override {
        for (auto [sprite, animator] : blocks)
            sprite->color.a =
                0.85f + 0.15f * std::cos(2 * std::numbers::pi_v<float> * animator->Time() / kBreathSeconds);
    }
    std::vector<std::pair<SpriteRenderer*, const Animator*>> blocks;
};

struct BoardOptions {
    bool particles = false;     // an emitter holding 300 particles over the board
    bool alphaChanges = false;  // the blocks' alpha follows their breath
};

// The board's own pieces, to keep while it runs.
struct Board {
    std::unique_ptr<BreathingAlpha> alpha;
    Registration alphaHook;  // last: released first
};

// A 9 x 9 board: 81 tiles and, over them, 81 blocks, each of its own colour,
// breathing (scale 1 to 1.12 and a rotation of -6 to 6 degrees) at one of
// eight speeds.
inline Board BuildBoard(Engine& engine, BoardOptions options) {
    auto scene = std::make_unique<Scene>();
    AnimationClip breathe;
    breathe.name = "Breathe";
    breathe.length = kBreathSeconds;
    breathe.loop = true;
    breathe.tracks.push_back(
        {"", TrackProperty::Scale, {{0, {1, 1}}, {0.6f, {1.12f, 1.12f}}, {1.2f, {1, 1}}}});
    breathe.tracks.push_back({"", TrackProperty::Rotation, {{0, {-6}}, {0.6f, {6}}, {1.2f, {-6}}}});
    scene->AddClip(breathe);
    Board built{std::make_unique<BreathingAlpha>(), {}};
    SceneObject& board = scene->AddTopLevel(std::make_unique<SceneObject>("Board"));
    for (int x = 0; x < kBoardSide; ++x)
        for (int y = 0; y < kBoardSide; ++y) {
            Vec2 at{(x - 4) * kBoardStep, (y - 4) * kBoardStep};
            auto tile = std::make_unique<SceneObject>("Tile");
            tile->position = at;
            tile->size = {kBoardStep * 0.97f, kBoardStep * 0.97f};
            tile->Add(std::make_unique<SpriteRenderer>()).image = "tile.svg";
            board.AddChild(std::move(tile));
            auto block = std::make_unique<SceneObject>("Block");
            block->position = at;
            block->size = {kBoardStep * 0.85f, kBoardStep * 0.85f};
            auto& sprite = block->Add(std::make_unique<SpriteRenderer>());
            sprite.image = "block.svg";
            sprite.order = 1;
            sprite.color = {0.3f + 0.07f * x, 0.9f - 0.08f * y, 0.6f, 1};
            auto& animator = block->Add(std::make_unique<Animator>());
            animator.defaultClip = "Breathe";
            animator.speed = 0.8f + 0.05f * ((x + y) % 8);
            built.alpha->blocks.emplace_back(&sprite, &animator);
            board.AddChild(std::move(block));
        }
    if (options.particles) {
        constexpr int kParticles = 300;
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
    if (options.alphaChanges) built.alphaHook = engine.AddBehaviour(*built.alpha);
    return built;
}

// The wall time of each of a run of frames, in seconds, and how their draws
// reached SDL, summed over the frames.
struct FrameTimes {
    std::vector<double> seconds;
    DrawCounts draws;
    double Median() const {
        if (seconds.empty()) return 0;
        std::vector<double> sorted = seconds;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double Worst() const { return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()); }
    // Adds a frame: its wall time and the draws of the engine's last frame.
    void Add(double frameSeconds, Engine& engine) {
        seconds.push_back(frameSeconds);
        AddDraws(engine.Render()->Counts());
    }
    // Adds the frames of another run.
    void Add(const FrameTimes& other) {
        seconds.insert(seconds.end(), other.seconds.begin(), other.seconds.end());
        AddDraws(other.draws);
    }

private:
    void AddDraws(const DrawCounts& c) {
        draws.copies += c.copies;
        draws.tintedCopies += c.tintedCopies;
        draws.transformed += c.transformed;
        draws.baked += c.baked;
    }
};

// The largest of a set of figures: the "max" row of repeated benchmarks.
inline double Maximum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// How a frame benchmark runs, for BENCHMARK(...)->Apply: one iteration
// timed by hand (its median frame), in milliseconds, with a "max" row over
// the repetitions.
inline void FrameTimed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->ComputeStatistics("max", Maximum);
}

// The engine's frame step, 1 / frameRate.
inline float FrameStep(const Engine& engine) {
    return 1.0f / static_cast<float>(engine.Settings().frameRate);
}

// Runs one frame of `dt` with no input, as the frame loop does; its wall time in seconds.
inline double TimeFrame(Engine& engine, float dt) {
    auto start = std::chrono::steady_clock::now();
    engine.GetInput().BeginFrame();
    engine.Frame(dt);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `frames` frames of the engine's frame step with no input and times each.
inline FrameTimes TimeFrames(Engine& engine, int frames) {
    const float dt = FrameStep(engine);
    FrameTimes times;
    times.seconds.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) times.Add(TimeFrame(engine, dt), engine);
    return times;
}

// Per frame, the draws that were plain copies (copies), tinted copies
// (tinted), scaled or turned by SDL (transformed), and the images made
// (baked), as counters.
inline void ReportDraws(benchmark::State& state, const FrameTimes& times) {
    const double frames = static_cast<double>(std::max<size_t>(times.seconds.size(), 1));
    state.counters["copies"] = times.draws.copies / frames;
    state.counters["tinted"] = times.draws.tintedCopies / frames;
    state.counters["transformed"] = times.draws.transformed / frames;
    state.counters["baked"] = times.draws.baked / frames;
}

// One benchmark iteration: `warmUp` frames untimed, then `frames` timed. The
// iteration's time is the median frame; the worst frame is the counter
// worst_ms; and the draws per frame (ReportDraws).
inline void RunTimedFrames(benchmark::State& state, Engine& engine, int warmUp, int frames) {
    TimeFrames(engine, warmUp);
    for (auto _ : state) {
        FrameTimes times = TimeFrames(engine, frames);
        state.SetIterationTime(times.Median());
        state.counters["worst_ms"] = times.Worst() * 1000.0;
        ReportDraws(state, times);
    }
}

}  // namespace turfswap::bench
