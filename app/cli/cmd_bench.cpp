// turfswap-cli bench: plays a fixed list of seeded text matches and prints one
// signature over every board state they pass through. Any change in the
// rules' behaviour, or a difference between builds or machines, changes it.
#include "app/cli/Command.h"
#include "app/cli/text_match_LayoutFile.h"
#include "app/cli/text_match_TextMatch.h"
#include "app/turfswap/SceneWiring.h"
#include "platform/core/SeededPlatformRandom.h"
#include "platform/core/SpdlogDebugLog.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace turfswap::cli {
namespace {

// The fixed list: every board size of the game, five generator seeds each.
constexpr std::array<int32_t, 4> kSizes{6, 7, 8, 9};
constexpr std::array<int64_t, 5> kSeeds{12345, 23456, 34567, 45678, 56788};
// A match that has not been won after this many moves is cut off.
constexpr int32_t kMaxMoves = 300;
// FNV-1a, 64 bits.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& hash, const std::string& text) {
    for (unsigned char ch : text) {
        hash ^= ch;
        hash *= kFnvPrime;
    }
    hash ^= '\n';
    hash *= kFnvPrime;
}

struct BenchTotals {
    int32_t matches = 0;
    int64_t moves = 0;
    int32_t won = 0;
};

void RunBench(const LayoutOptions& layoutOptions) {
    TileFormats layouts;
    if (!layoutOptions.Load(layouts, std::cerr)) throw ExitStatus{1};
    uint64_t hash = kFnvOffset;
    static SpdlogDebugLog log;  // problems in the data go to standard error
    SceneWiring wiring({.layouts = &layouts, .log = &log});
    BenchTotals totals;
    for (int32_t size : kSizes) {
        for (int64_t seed : kSeeds) {
            // The layout pick and the move picker are seeded from the match seed too.
            SeededPlatformRandom platformRandom(static_cast<int32_t>(seed));
            SeededPlatformRandom picker(static_cast<int32_t>(seed + size));
            TextMatch match(size, seed, &layouts, platformRandom);
            Mix(hash, match.State());
            for (int32_t n = 0; n < kMaxMoves && match.Winner() == 0; ++n) {
                const std::vector<Move> moves = match.Board().AcceptedSwaps();
                if (moves.empty()) break;
                const Move& move =
                    moves[static_cast<size_t>(picker.Range(0, static_cast<int32_t>(moves.size())))];
                if (!match.Move(move[0], move[1], move[2], move[3])) {
                    std::cerr << "turfswap-cli bench: an accepted swap was refused on the live board\n";
                    throw ExitStatus{1};
                }
                Mix(hash, match.State());
                ++totals.moves;
            }
            ++totals.matches;
            totals.won += match.Winner() != 0 ? 1 : 0;
        }
    }
    std::cerr << totals.matches << " matches, " << totals.moves << " moves, " << totals.won << " won\n";
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    std::cout << text << '\n';
}

const CliRegistrar registrar([](CLI::App& root) {
    auto layouts = std::make_shared<LayoutOptions>();
    CLI::App* cmd =
        root.add_subcommand("bench", "Play fixed seeded matches and print one signature of every state");
    cmd->footer(
        "\nPlays seeded text matches on every board size (6 to 9), the moves picked by a\n"
        "seeded picker among the swaps the rules accept, and prints on standard output\n"
        "one 64-bit signature (16 hex digits) over the saved-game text of every board\n"
        "state they pass through. Totals go to standard error. The signature is the\n"
        "same on every build; a different one means the rules behave differently.");
    layouts->AddTo(*cmd);
    cmd->callback([layouts] { RunBench(*layouts); });
});

}  // namespace
}  // namespace turfswap::cli
