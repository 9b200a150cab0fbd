// Frame times of a whole match on screen, headless at 540 x 960 on the
// software renderer: the campaign's last 9 x 9 level, the computer playing
// both sides, every random draw from a seeded source, so every run plays the
// same match.
//
// Run it pinned to one core, with repetitions:
//   taskset -c 3 build/bin/bench_match --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Each iteration plays the level from its start: the first moves untimed (the
// board's images are baked then), then the next kTimedMoves moves, frame by
// frame as the frame loop runs them, and sorts the frames of the timed moves
// into three kinds. The time shown is the median frame of the kind (the CPU
// column is the whole match's); the counters are in milliseconds, and their
// "max" row is the worst over all repetitions.
//
// - BM_MatchPlayback: the frames while states are queued, from the frame a
//   move is made to the end of its playback; worst_ms the worst of them;
//   long_cascade_ms the median frame of the moves that queued at least
//   kLongCascade states (long_cascades of them), most_states the longest move.
// - BM_MatchSearch: the frames in which the computer searches for a move;
//   search_ms and search_worst_ms the time its slices took in a frame
//   (median, worst), against the search's budget of 1 ms a frame.
// - BM_MatchIdle: the frames with nothing queued and no search: the
//   computer's pause before its move, the turn notice.
//
// Every kind also counts its frames (frames), the moves timed (moves) and the
// draws per frame (copies, tinted, transformed, baked: see ReportDraws).
#include "app/paths/GamePaths.h"
#include "app/turfswap/GameData.h"
#include "app/turfswap/MatchScene.h"
#include "app/turfswap/SceneWiring.h"
#include "bench/frame_support.h"
#include "opponent/BotPlayer.h"
#include "platform/core/SeededPlatformRandom.h"
#include "platform/store/SessionStore.h"
#include "profile/Prefs.h"
#include "rules/Services.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap::bench {
namespace {

constexpr int kSeed = 7;
constexpr int kWarmUpMoves = 1;
constexpr int kTimedMoves = 20;
constexpr int kLongCascade = 6;      // states queued by one move
constexpr int kFrameLimit = 60'000;  // frames one match may take (over 16 minutes of play)

// Ordinary messages are dropped, so writing them does not count in the frames;
// errors go to the standard error.
class QuietLog final : public DebugLog {
public:
    void Log(std::string_view) override {}
    void LogError(std::string_view text) override { std::cerr << "bench_match: " << text << '\n'; }
};

// The frames of the timed moves, by kind.
struct MatchFrames {
    FrameTimes playback;
    FrameTimes longCascade;  // the playback frames of the moves with long cascades
    FrameTimes search;
    FrameTimes slices;  // the time the search's slices took in each search frame
    FrameTimes idle;
    int moves = 0;
    int longCascades = 0;
    int mostStates = 0;
};

// The last level of the campaign on a 9 x 9 board.
std::optional<int32_t> NineByNineLevel(const CampaignData& campaign) {
    const std::vector<AdventureData>& levels = campaign.Levels();
    for (size_t i = levels.size(); i-- > 0;)
        if (levels[i].gridX == 9 && levels[i].gridY == 9) return static_cast<int32_t>(i);
    return std::nullopt;
}

// Plays the started match until the warm-up and timed moves are played back,
// the match is over or the frame limit is reached.
MatchFrames PlayMatch(Engine& engine, MatchScene& scene) {
    const float dt = FrameStep(engine);
    auto searching = [] { return BotPlayer::instance && BotPlayer::instance->IsSearching(); };
    MatchFrames frames;
    FrameTimes move;  // the playback frames of the move being shown
    int states = 0;   // the most states it has had queued
    int played = 0;
    for (int f = 0; f < kFrameLimit && played < kWarmUpMoves + kTimedMoves && !scene.Manager().gameOver;
         ++f) {
        const bool queuedBefore = scene.Queue().queueExists();
        const bool searchingBefore = searching();
        const double seconds = TimeFrame(engine, dt);
        const bool queued = scene.Queue().queueExists();
        const double slices = scene.Scheduler().SliceSeconds(engine.Clock().FrameCount());
        const bool timed = played >= kWarmUpMoves;
        if (queued) states = std::max(states, scene.Queue().queueLenght());
        if (queuedBefore || queued) move.Add(seconds, engine);
        if (timed && (searchingBefore || searching() || slices > 0)) {
            frames.search.Add(seconds, engine);
            frames.slices.seconds.push_back(slices);
        } else if (timed && !queuedBefore && !queued) {
            frames.idle.Add(seconds, engine);
        }
        if (queuedBefore && !queued) {  // the move has been shown
            if (timed) {
                frames.playback.Add(move);
                if (states >= kLongCascade) {
                    frames.longCascade.Add(move);
                    ++frames.longCascades;
                }
                frames.mostStates = std::max(frames.mostStates, states);
                ++frames.moves;
            }
            ++played;
            move = {};
            states = 0;
        }
    }
    return frames;
}

enum class Kind { kPlayback, kSearch, kIdle };

double Milliseconds(double seconds) {
    return seconds * 1000.0;
}

// One iteration: a fresh engine and match scene, the 9 x 9 level played by the
// computer on both sides; the frames of `kind` reported.
void RunMatch(benchmark::State& state, Kind kind) {
    QuietLog log;
    SeededPlatformRandom random(kSeed);
    SessionStore store;
    Prefs::FirstTimeSetup(store);
    SceneWiring wiring(SceneParts{.log = &log, .random = &random});
    auto engine = StartHeadlessEngine(state, EngineServices{.log = &log, .random = &random, .store = &store});
    if (!engine) return;
    const std::vector<Registration> kinds = AddGameKinds(engine->Components());
    const GamePaths paths{.assets = TURFSWAP_BENCH_ASSETS_DIR, .sounds = {}};
    MatchScene scene(*engine, paths, store, log, random, MatchSceneOptions{.autoplay = true});
    const std::optional<int32_t> level = NineByNineLevel(scene.Campaign());
    if (!level) {
        state.SkipWithError("the campaign has no 9 x 9 level");
        return;
    }
    if (!scene.StartLevel(*level)) {
        state.SkipWithError("the 9 x 9 level cannot start");
        return;
    }
    for (auto _ : state) {
        MatchFrames frames = PlayMatch(*engine, scene);
        const FrameTimes& times = kind == Kind::kPlayback ? frames.playback
                                  : kind == Kind::kSearch ? frames.search
                                                          : frames.idle;
        if (times.seconds.empty()) {
            state.SkipWithError("no frame of this kind was played");
            return;
        }
        state.SetIterationTime(times.Median());
        state.counters["worst_ms"] = Milliseconds(times.Worst());
        state.counters["frames"] = static_cast<double>(times.seconds.size());
        state.counters["moves"] = frames.moves;
        ReportDraws(state, times);
        if (kind == Kind::kPlayback) {
            state.counters["long_cascade_ms"] = Milliseconds(frames.longCascade.Median());
            state.counters["long_cascades"] = frames.longCascades;
            state.counters["most_states"] = frames.mostStates;
        } else if (kind == Kind::kSearch) {
            state.counters["search_ms"] = Milliseconds(frames.slices.Median());
            state.counters["search_worst_ms"] = Milliseconds(frames.slices.Worst());
        }
    }
}

void BM_MatchPlayback(benchmark::State& state) {
    RunMatch(state, Kind::kPlayback);
}
void BM_MatchSearch(benchmark::State& state) {
    RunMatch(state, Kind::kSearch);
}
void BM_MatchIdle(benchmark::State& state) {
    RunMatch(state, Kind::kIdle);
}

BENCHMARK(BM_MatchPlayback)->Apply(FrameTimed);
BENCHMARK(BM_MatchSearch)->Apply(FrameTimed);
BENCHMARK(BM_MatchIdle)->Apply(FrameTimed);

}  // namespace
}  // namespace turfswap::bench

BENCHMARK_MAIN();
