// turfswap-cli match: a whole two-player match in text, for tests and bug reports.
#include "Command.h"
#include "platform/core/SeededPlatformRandom.h"
#include "platform/core/SpdlogDebugLog.h"
#include "text_match_LayoutFile.h"
#include "text_match_MoveLine.h"
#include "text_match_TextMatch.h"

#include <iostream>
#include <memory>
#include <random>
#include <string>

namespace turfswap::cli {
namespace {

constexpr const char* kFooter = R"(
Plays a two-player offline match with no computer and no rule set; player 1
is the local player and wins ties. The board is N x N, player 1 moves first,
and the shared generator is seeded with S. A 7 x 7 board starts from a layout
of the layout file drawn with the platform random source (seeded from
--layout-seed, or at random), so only other sizes are reproducible from the
seed alone.

Output, one line each:
  start <saved game>     the position after the set-up
  ok <saved game>        a move was made; the turn change has run (the win
                         target shrinks by one while both players are below
                         it minus one, then runs valid for the player now on
                         turn are rigged)
  refused <saved game>   the move was refused; nothing changed
  winner <P>             after the ok line of the move that won; input stops
<saved game> is turn:winIntCond:generator state:cells:tiles, the cells and
tiles listed column by column from [0, 0].

Input: one move per line, "sx sy ex ey": four integers separated by single
spaces (start and end cell of the swap, x = column, y = row, row 0 at the
bottom). A malformed line is reported on standard error with its line
number, and the command exits with status 2. End of input ends the match.)";

struct MatchOptions {
    int32_t size = 0;
    int64_t seed = 0;
    std::string layouts;
    int32_t layoutSeed = 0;
    bool layoutSeedGiven = false;
};

void RunMatch(const MatchOptions& options) {
    TileFormats layouts;
    if (options.size == TileFormats::kLayoutSize) {
        const auto path =
            options.layouts.empty() ? LayoutFile::Find() : std::filesystem::path(options.layouts);
        if (!LayoutFile::Load(path, layouts, std::cerr)) throw ExitStatus{1};
    }
    const int32_t layoutSeed =
        options.layoutSeedGiven ? options.layoutSeed : static_cast<int32_t>(std::random_device{}());
    SeededPlatformRandom platformRandom(layoutSeed);
    static SpdlogDebugLog log;  // problems in the data go to standard error
    RulesServices::Set(&log, nullptr);
    TextMatch match(options.size, options.seed, &layouts, platformRandom);
    std::cout << "start " << match.State() << '\n';

    std::string line;
    for (int64_t lineNumber = 1; std::getline(std::cin, line); ++lineNumber) {
        const auto move = MoveLine::Parse(line);
        if (!move) {
            std::cout.flush();
            std::cerr << "turfswap-cli match: line " << lineNumber
                      << ": expected four integers \"sx sy ex ey\" separated by single spaces\n";
            throw ExitStatus{2};
        }
        const bool made = match.Move((*move)[0], (*move)[1], (*move)[2], (*move)[3]);
        std::cout << (made ? "ok " : "refused ") << match.State() << '\n';
        if (made && match.Winner() != 0) {
            std::cout << "winner " << match.Winner() << '\n';
            break;
        }
    }
    std::cout.flush();
}

const CliRegistrar registrar([](CLI::App& root) {
    auto options = std::make_shared<MatchOptions>();
    CLI::App* cmd =
        root.add_subcommand("match", "Play a two-player match in text, moves read from standard input");
    cmd->footer(kFooter);
    cmd->add_option("--size", options->size, "Board width and height N")
        ->required()
        ->check(CLI::Range(TextMatch::kMinSize, TextMatch::kMaxSize));
    cmd->add_option("--seed", options->seed, "Seed S of the shared board generator")
        ->required()
        ->check(CLI::Range(int64_t{0}, int64_t{2147483647}));
    cmd->add_option("--layouts", options->layouts,
                    "Start layout file (default: assets/layouts/start_layouts.txt)");
    cmd->add_option("--layout-seed", options->layoutSeed,
                    "Seed of the platform random source (7 x 7 layout pick)")
        ->each([options](const std::string&) { options->layoutSeedGiven = true; });
    cmd->callback([options] { RunMatch(*options); });
});

}  // namespace
}  // namespace turfswap::cli
