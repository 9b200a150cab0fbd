// turfswap-cli selfplay: the computer against itself, for tuning and timing.
#include "app/cli/Command.h"
#include "app/cli/text_match_LayoutFile.h"
#include "app/cli/text_match_TextBotMatch.h"
#include "app/cli/text_match_TextMatch.h"
#include "opponent/BotDefaults.h"
#include "opponent/BotPlayer.h"
#include "opponent/SimulatedFrameScheduler.h"
#include "platform/core/SeededPlatformRandom.h"
#include "platform/core/SpdlogDebugLog.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace turfswap::cli {
namespace {

// Frames of the simulated loop that drives the computers.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Bounds the search and the wait for the action separately, so one turn may use up to twice this
// many frames.
constexpr int64_t kMaxFramesPerTurn = 1000000;
constexpr int32_t kDefaultMaxMoves = 1000;
constexpr int32_t kMinStrength = 0;
constexpr int32_t kMaxStrength = 3000;

constexpr const char* kFooter = R"(
Plays the computer against itself from the text match's start position (an
N x N board set up from the seed, player 1 to move; see "match --help"):
player 1 plays with strength A and player 2 with strength B, both searching
as in an adventure level (replies taken off at depth 2 unless --depth 1), and
both choosing and waiting with the platform random source seeded from S.
Game g (from 1) uses seed S + g - 1 for the board and the random source.

Output, one line each:
  game <g> seed <seed>
  move <n> <player> <sx> <sy> <ex> <ey> tiles <p1> <p2> <grey>
  pass <n> <player>                  no swap was accepted; the turn passes
  winner <P>                         or "no winner" when both players had to
                                     pass in a row or --max-moves was reached
With --games G, a summary follows the last game:
  summary games <G>
  wins <side 1> <side 2> <none>
  moves per game mean <m> min <a> max <b>
  search ms per move mean <m> median <x> max <y>   (this machine, one core))";

struct SelfplayOptions {
    int32_t size = 0;
    int64_t seed = 0;
    // Holds exactly two entries after parsing, player 1's first; PlayGame relies on that when it
    // reads them by side.
    std::vector<int32_t> strength;
    int32_t games = 1;
    // Set by giving --games at all, so --games 1 prints a summary while the default single game
    // does not.
    bool summary = false;
    int32_t depth = 2;
    int32_t maxMoves = kDefaultMaxMoves;
    LayoutOptions layouts;
    bool log = false;
};

struct GameResult {
    int32_t winner = 0;
    // Accepted moves only; passes are left out.
    int32_t moves = 0;
};

// Plays one game with its own board, loop and random source, while the layouts, the log and
// searchMillis are shared with the other games. Both bots act through the same match, and each
// turn adds one search time to searchMillis.
GameResult PlayGame(const SelfplayOptions& options, int32_t game, TileFormats& layouts, DebugLog& log,
                    std::vector<double>& searchMillis) {
    // Seed 100 gives 102 for game 3. The sum is made in 64 bits, so it cannot overflow at the
    // largest seed.
    const int64_t seed = options.seed + game - 1;
    SeededPlatformRandom random(static_cast<int32_t>(seed));
    TextMatch text(options.size, seed, &layouts, random);
    TextBotMatch match(text);
    EmptyStore store;
    SimulatedFrameScheduler loop;
    IdleBotView view;
    NoBotLevels levels;
    std::array<std::unique_ptr<BotPlayer>, 2> bots;
    for (size_t side = 0; side < bots.size(); ++side) {
        bots[side] = std::make_unique<BotPlayer>(BotServices{log, random, store, loop, match, view, levels});
        bots[side]->shortCalc = false;
        bots[side]->calcDepth = options.depth;
        bots[side]->Reset();
        bots[side]->difficulty = options.strength[side];
    }
    std::cout << "game " << game << " seed " << seed << '\n';

    GameResult result;
    // Counts passes with no move between them: pass, move, pass goes on, while pass, pass ends the
    // game without a winner.
    int32_t passesInARow = 0;
    // turn counts passes as well as moves: with --max-moves 10 and two passes, at most 8 moves are
    // made.
    for (int32_t turn = 1; turn <= options.maxMoves && text.Winner() == 0 && passesInARow < 2; ++turn) {
        // Read before the bot acts, because a move or pass can change whose turn the board shows.
        const int32_t player = text.Board().turn;
        BotPlayer& bot = *bots[player == 2 ? 1 : 0];
        // Without this, acted would still be true from the turn before, and the wait below would
        // end at once.
        match.ClearActions();

        const auto started = std::chrono::steady_clock::now();
        bot.StartGettingAsyncMoves(true);
        loop.RunTasks(kFrameSeconds, kMaxFramesPerTurn);
        // The clock stops here, so the frames stepped below, in which the bot may still be waiting
        // to move, do not count as search time.
        const auto searched = std::chrono::steady_clock::now();
        // Stored before the outcome is looked at, so a turn that ends in a pass counts too.
        searchMillis.push_back(std::chrono::duration<double, std::milli>(searched - started).count());
        // Steps the loop until the bot has moved or passed. The bound ends the wait if it does
        // neither; played is then still false and the run stops below.
        for (int64_t frame = 0; !match.acted && frame < kMaxFramesPerTurn; ++frame)
            loop.AdvanceFrame(kFrameSeconds);

        if (match.passed) {
            ++passesInARow;
            std::cout << "pass " << turn << ' ' << player << '\n';
            continue;
        }
        passesInARow = 0;
        // Ends the whole run with status 1, so later games and the summary are not printed.
        if (!match.played) {
            std::cerr << "turfswap-cli selfplay: the board refused the computer's move\n";
            throw ExitStatus{1};
        }
        ++result.moves;
        // Counted after the move and its turn change, so the numbers show the board the next
        // player gets.
        const TileCount tiles = text.Board().GetRealTileCount();
        const auto& m = match.lastMove;
        std::cout << "move " << turn << ' ' << player << ' ' << m[0] << ' ' << m[1] << ' ' << m[2] << ' '
                  << m[3] << " tiles " << tiles[0] << ' ' << tiles[1] << ' ' << tiles[2] << '\n';
    }
    // 0 here covers both other endings, two passes in a row and the turn limit.
    result.winner = text.Winner();
    if (result.winner != 0) {
        std::cout << "winner " << result.winner << '\n';
    } else {
        std::cout << "no winner\n";
    }
    std::cout.flush();
    return result;
}

std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

void RunSelfplay(const SelfplayOptions& options) {
    TileFormats layouts;
    if (options.size == TileFormats::kLayoutSize && !options.layouts.Load(layouts, std::cerr))
        throw ExitStatus{1};
    std::unique_ptr<DebugLog> spdlog;
    if (options.log) spdlog = std::make_unique<SpdlogDebugLog>();
    DebugLog& log = spdlog ? *spdlog : RulesServices::Log();

    std::array<int32_t, 3> wins{0, 0, 0};
    std::vector<int32_t> moves;
    std::vector<double> searchMillis;
    for (int32_t game = 1; game <= options.games; ++game) {
        const GameResult result = PlayGame(options, game, layouts, log, searchMillis);
        // The third slot takes games without a winner, for which winner is 0.
        ++wins[result.winner == 1 ? 0 : (result.winner == 2 ? 1 : 2)];
        moves.push_back(result.moves);
    }
    if (!options.summary) return;

    double meanMoves = 0.0;
    // moves is not empty here: --games is at least 1, and a run stopped by ExitStatus does not get
    // this far. The min and max below rest on that too.
    for (int32_t m : moves) meanMoves += static_cast<double>(m) / static_cast<double>(moves.size());
    std::cout << "summary games " << options.games << '\n';
    std::cout << "wins " << wins[0] << ' ' << wins[1] << ' ' << wins[2] << '\n';
    std::cout << "moves per game mean " << Fixed(meanMoves) << " min "
              << *std::min_element(moves.begin(), moves.end()) << " max "
              << *std::max_element(moves.begin(), moves.end()) << '\n';
    std::sort(searchMillis.begin(), searchMillis.end());
    double meanMillis = 0.0;
    for (double ms : searchMillis) meanMillis += ms / static_cast<double>(searchMillis.size());
    // With 5 times this is index 2, the middle one; with 4 it is also index 2, the upper of the
    // middle two.
    const double median = searchMillis.empty() ? 0.0 : searchMillis[searchMillis.size() / 2];
    const double longest = searchMillis.empty() ? 0.0 : searchMillis.back();
    std::cout << "search ms per move mean " << Fixed(meanMillis) << " median " << Fixed(median) << " max "
              << Fixed(longest) << '\n';
    std::cout.flush();
}

const CliRegistrar registrar([](CLI::App& root) {
    auto options = std::make_shared<SelfplayOptions>();
    CLI::App* cmd = root.add_subcommand("selfplay", "Play the computer against itself");
    cmd->footer(kFooter);
    cmd->add_option("--size", options->size, "Board width and height N")
        ->required()
        ->check(CLI::Range(TextMatch::kMinSize, TextMatch::kMaxSize));
    cmd->add_option("--seed", options->seed, "Seed S of the board generator and the platform random source")
        ->required()
        ->check(CLI::Range(int64_t{0}, int64_t{2147483647}));
    // Takes "1200,1500" as two values; the range check applies to each, and a single value is a
    // usage error.
    cmd->add_option("--strength", options->strength,
                    "Strengths A,B of player 1 and player 2 (1000 to 1900 in play)")
        ->required()
        ->delimiter(',')
        ->expected(2)
        ->check(CLI::Range(kMinStrength, kMaxStrength));
    cmd->add_option("--games", options->games, "Number of games G; prints a summary after them")
        ->check(CLI::Range(1, 100000))
        ->each([options](const std::string&) { options->summary = true; });
    cmd->add_option("--depth", options->depth, "Search depth: 1 candidates alone, 2 minus the best reply")
        ->check(CLI::IsMember({1, 2}));
    cmd->add_option("--max-moves", options->maxMoves, "Moves after which a game ends without a winner")
        ->check(CLI::Range(1, 1000000));
    options->layouts.AddTo(*cmd);
    cmd->add_flag("--log", options->log, "Write the computers' debug log to standard error");
    cmd->callback([options] { RunSelfplay(*options); });
});

}  // namespace
}  // namespace turfswap::cli
