// turfswap-cli search: the computer's candidate list for a saved position.
#include "app/cli/Command.h"
#include "app/cli/text_match_TextBotMatch.h"
#include "app/cli/text_match_TextMatch.h"
#include "opponent/BotDefaults.h"
#include "opponent/BotPlayer.h"
#include "opponent/SimulatedFrameScheduler.h"
#include "platform/core/SeededPlatformRandom.h"
#include "platform/core/SpdlogDebugLog.h"
#include "rules/Services.h"

#include <iostream>
#include <memory>
#include <string>

namespace turfswap::cli {
namespace {

// Frames of the simulated loop that drives the search, and an upper bound on them.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// At 1/60 s a frame this allows about 16,667 seconds of simulated time.
constexpr int64_t kMaxFrames = 1000000;

constexpr const char* kFooter = R"(
Loads the saved-game text TEXT (turn:winIntCond:generator state:cells:tiles,
cells and tiles column by column from [0, 0]) onto a live N x N board, as a
resumed game does (whether grey tiles remain is worked out afresh), and runs
the computer's whole search for the player on turn, with the replies of the
other player taken off at depth 2 (the default). The winning tile count of
the text decides the bonus for a candidate that wins.

Prints the candidate list best first, one candidate a line, as eight integers
separated by single spaces:
  score startX startY endX endY cascadeSteps colourBlockMade lastGreyTaken
(the last two are 1 or 0 and describe the first cascade step). A position in
which no swap is accepted prints nothing. The live board is not changed.
A malformed TEXT is reported on standard error and the command exits with
status 2.)";

struct SearchOptions {
    int32_t size = 0;
    std::string position;
    int32_t depth = 2;
    bool log = false;
};

// Puts the position on a TextMatch, lets the bot see it through TextBotMatch, runs the search on a
// simulated loop and prints the list the bot leaves in movesAsync.
void RunSearch(const SearchOptions& options) {
    SeededPlatformRandom random(0);  // the search itself draws nothing
    // Seed 0 is arbitrary: LoadPosition replaces the fresh board's cells, tiles, turn and
    // generator state with those of the text.
    TextMatch text(options.size, 0, nullptr, random);
    // The same strict reader as saved games: a damaged text changes nothing and is reported.
    if (auto problem = text.LoadPosition(options.position)) {
        std::cerr << "turfswap-cli search: bad --position: " << *problem << "\n";
        throw ExitStatus{2};
    }

    // Stays null without --log; the bot then gets the log of RulesServices. Like the objects
    // below, it is declared before the bot so that it outlives it.
    std::unique_ptr<DebugLog> debugLog;
    if (options.log) debugLog = std::make_unique<SpdlogDebugLog>();
    EmptyStore store;
    SimulatedFrameScheduler loop;
    TextBotMatch match(text);
    IdleBotView view;
    NoBotLevels levels;
    BotPlayer bot(
        BotServices{debugLog ? *debugLog : RulesServices::Log(), random, store, loop, match, view, levels});
    bot.shortCalc = false;
    bot.calcDepth = options.depth;
    bot.Reset();

    // With false the search ends in a list and no move is made; selfplay passes true and then
    // waits for the bot's move.
    bot.StartGettingAsyncMoves(false);
    // The search runs as work on this loop, so movesAsync is read only after the loop has run it.
    loop.RunTasks(kFrameSeconds, kMaxFrames);
    // The list is printed in the bot's own order. An empty one prints nothing and still ends with
    // status 0.
    for (const BotCandidate& entry : bot.movesAsync) {
        // The space goes before each number but the first, so a line has no trailing space.
        for (size_t k = 0; k < entry.size(); ++k) std::cout << (k ? " " : "") << entry[k];
        std::cout << '\n';
    }
    std::cout.flush();
}

const CliRegistrar registrar([](CLI::App& root) {
    auto options = std::make_shared<SearchOptions>();
    CLI::App* cmd = root.add_subcommand("search", "List the computer's candidate moves for a saved position");
    cmd->footer(kFooter);
    cmd->add_option("--size", options->size, "Board width and height N")
        ->required()
        ->check(CLI::Range(TextMatch::kMinSize, TextMatch::kMaxSize));
    cmd->add_option("--position", options->position, "Saved-game text of the position")->required();
    cmd->add_option("--depth", options->depth, "1: candidates alone; 2: minus the other player's best reply")
        ->check(CLI::IsMember({1, 2}));
    cmd->add_flag("--log", options->log, "Write the computer's debug log to standard error");
    // Capturing the pointer by value keeps the options alive until parsing is done, after this
    // lambda has returned.
    cmd->callback([options] { RunSearch(*options); });
});

}  // namespace
}  // namespace turfswap::cli
