// turfswap-cli match: a whole two-player match in text, for tests and bug reports.
#include "app/cli/Command.h"
#include "app/cli/text_match_LayoutFile.h"
#include "app/cli/text_match_MoveLine.h"
#include "app/cli/text_match_TextMatch.h"
#include "app/turfswap/SceneWiring.h"
#include "platform/core/SeededPlatformRandom.h"
#include "platform/core/SpdlogDebugLog.h"

#include <iostream>
#include <memory>
#include <random>
#include <string>

namespace turfswap::cli {
namespace {

constexpr const char* kFooter = R"(
Plays a two-player offline match with no computer; player 1 is the local
player and wins ties. The board is N x N, player 1 moves first, and the
shared generator is seeded with S. A 7 x 7 board starts from a layout of the
layout file drawn with the platform random source (seeded from
--platform-seed, or at random), so only other sizes are reproducible from
the seed alone.

--rules R plays under rule set R, from the set-up on (-1 or 0: the normal
rules):
  1  the first explosion of a move that takes a swapped block turns that
     block into a random special of the mover (platform random source)
  2  every exploding cell and forming special locks the mover's tile
  3  a prepared start position: give it with --position
  4  refilled blocks may arrive as square bombs of a random player (platform
     random source); square bombs hit 5 x 5
  5  four colours, three in the late game
  6  a level's own start layout (not read here: the normal start tiles)
Rule sets 2 and 5 are reproducible from the seed; 1 and 4 also need
--platform-seed.

--position TEXT starts from a saved-game text of an N x N board instead of
the fresh board, as a resumed level (or a rule set 3 level) starts: turn, win
target, generator state, cells and tiles all come from TEXT. A damaged text
is reported on standard error and the command exits with status 2.

--free-moves F gives player 2 F moves in a row before the turn first passes,
as a level's computer head start does (the position's turn should be 2).

Output, one line each:
  start <saved game>     the position after the set-up
  ok <saved game>        a move was made; the turn change has run (the win
                         target shrinks by one while both players are below
                         it minus one, then runs valid for the player now on
                         turn are rigged)
  refused <saved game>   the move was refused; nothing changed
  pass <saved game>      the player on turn gave up the turn; the turn change
                         has run as after a move
  winner <P>             after the ok line of the move that won; input stops
<saved game> is turn:winIntCond:generator state:cells:tiles, the cells and
tiles listed column by column from [0, 0].

Input: one move per line, "sx sy ex ey": four integers separated by single
spaces (start and end cell of the swap, x = column, y = row, row 0 at the
bottom), or "pass": the player on turn has no swap the rules accept and
gives up the turn, as the game does on a dead board. A malformed line is
reported on standard error with its line number, and the command exits with
status 2. End of input ends the match. The moves of a game's match log
(turfswap --match-log) replay here from its set-up position.)";

struct MatchOptions {
    int32_t size = 0;
    int64_t seed = 0;
    LayoutOptions layouts;
    int32_t platformSeed = 0;
    // Needed beside platformSeed because 0 is a valid seed: the number alone cannot tell a given
    // seed from an absent one.
    bool platformSeedGiven = false;
    int32_t rules = -1;
    std::string position;
    bool positionGiven = false;
    int32_t freeMoves = 0;
};

// Rule set numbers the command takes (-1 and 0 play the normal rules).
constexpr int32_t kFewestRules = -1;
constexpr int32_t kMostRules = 6;

// Sets up the position, then works through the input line by line until a win or the end of input.
// Failures leave as ExitStatus, which main turns into the exit code after the destructors here
// have run.
void RunMatch(const MatchOptions& options) {
    TileFormats layouts;
    // Only a board of the layout size needs the file, so other sizes run without one. It is read
    // even with --position, as TextMatch sets up a fresh board first. Bad entries are reported but
    // do not stop the match; an unreadable file does, with status 1.
    if (options.size == TileFormats::kLayoutSize && !options.layouts.Load(layouts, std::cerr))
        throw ExitStatus{1};
    const int32_t platformSeed =
        options.platformSeedGiven ? options.platformSeed : static_cast<int32_t>(std::random_device{}());
    SeededPlatformRandom platformRandom(platformSeed);
    static SpdlogDebugLog log;  // problems in the data go to standard error
    // Has to be in force before match is built: TextMatch takes over the current scene and
    // replaces the board, generator and random source among others, but not the log, so the log
    // set here stays in use.
    SceneWiring wiring({.layouts = &layouts, .log = &log});
    TextMatch match(options.size, options.seed, &layouts, platformRandom, options.rules);
    if (options.positionGiven) {
        // A returned value is the problem, an empty one means success. The start line is not yet
        // written, so a damaged text leaves standard output empty.
        if (const auto problem = match.LoadPosition(options.position)) {
            std::cerr << "turfswap-cli match: --position: " << *problem << "\n";
            throw ExitStatus{2};
        }
    }
    match.SetFreeMovesOnBot(options.freeMoves);
    std::cout << "start " << match.State() << '\n';

    std::string line;
    // Passes and refused moves count too, so the number in an error message is the line's place in
    // the input, from 1.
    for (int64_t lineNumber = 1; std::getline(std::cin, line); ++lineNumber) {
        // The comparison is exact: "pass" with a trailing space goes on to the move parser and is
        // reported as malformed.
        if (line == "pass") {
            // PassTurn, not Pass: it runs the game's turn change, in which the win target may
            // shrink.
            match.PassTurn();
            std::cout << "pass " << match.State() << '\n';
            continue;
        }
        const auto move = MoveLine::Parse(line);
        if (!move) {
            // Puts the results of the earlier lines out before the error message.
            std::cout.flush();
            std::cerr << "turfswap-cli match: line " << lineNumber
                      << ": expected four integers \"sx sy ex ey\" separated by single spaces, or \"pass\"\n";
            throw ExitStatus{2};
        }
        // For "2 0 2 1" the swap is column 2, row 0 with the cell above it. A refusal is not an
        // error: the state stays as it was and the next line is read.
        const bool made = match.Move((*move)[0], (*move)[1], (*move)[2], (*move)[3]);
        std::cout << (made ? "ok " : "refused ") << match.State() << '\n';
        // Only an accepted move can set the winner. Lines after the winning move stay unread, so a
        // malformed one there is not reported.
        if (made && match.Winner() != 0) {
            std::cout << "winner " << match.Winner() << '\n';
            break;
        }
    }
    std::cout.flush();
}

const CliRegistrar registrar([](CLI::App& root) {
    // The options are bound to these members now but filled when main parses, after this function
    // has returned; the copies of the pointer in the lambdas keep them alive till then.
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
    options->layouts.AddTo(*cmd);
    cmd->add_option("--platform-seed,--layout-seed", options->platformSeed,
                    "Seed of the platform random source (7 x 7 layout pick, rule sets 1 and 4)")
        ->each([options](const std::string&) { options->platformSeedGiven = true; });
    cmd->add_option("--rules", options->rules, "Rule set R (-1 or 0: normal rules; see below)")
        ->check(CLI::Range(kFewestRules, kMostRules));
    cmd->add_option("--free-moves", options->freeMoves,
                    "Player 2's moves in a row before the turn first passes")
        ->check(CLI::Range(0, 99));
    cmd->add_option("--position", options->position, "Start from this saved-game text of an N x N board")
        ->each([options](const std::string&) { options->positionGiven = true; });
    // Runs inside app.parse, so an ExitStatus thrown by RunMatch reaches the handler in main.
    cmd->callback([options] { RunMatch(*options); });
});

}  // namespace
}  // namespace turfswap::cli
