// turfswap-cli search: the computer's candidate list for a saved position.
#include "app/cli/Command.h"
#include "app/turfswap/SceneWiring.h"
#include "opponent/BotDefaults.h"
#include "opponent/BotMatch.h"
#include "opponent/BotPlayer.h"
#include "opponent/SimulatedFrameScheduler.h"
#include "platform/core/SeededPlatformRandom.h"
#include "platform/core/SpdlogDebugLog.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/SavedPosition.h"
#include "rules/Services.h"

#include <iostream>
#include <memory>
#include <string>

namespace turfswap::cli {
namespace {

constexpr int32_t kMinSize = 3;
constexpr int32_t kMaxSize = 16;
// Frames of the simulated loop that drives the search, and an upper bound on them.
constexpr float kFrameSeconds = 1.0f / 60.0f;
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

// The match as the search sees it: only the winning tile count matters.
class PositionMatch final : public BotMatch {
public:
    explicit PositionMatch(int32_t winIntCond) : winIntCond_(winIntCond) {}
    int32_t WinIntCond() const override { return winIntCond_; }
    int32_t FreeMovesOnBot() const override { return 0; }
    bool GameStarted() const override { return true; }
    bool GameOver() const override { return false; }
    bool InBotGame() const override { return true; }
    bool InFillerGame() const override { return false; }
    int32_t OwnPlayerType() const override { return 1; }
    bool MakeMove(const std::array<int32_t, 4>&) override { return false; }
    void PassTurn() override {}

private:
    int32_t winIntCond_;
};

void RunSearch(const SearchOptions& options) {
    RandomGenerator generator;
    Grid live;
    SceneWiring wiring(SceneWiring::CurrentWith([&](SceneParts& parts) {
        parts.board = &live;
        parts.generator = &generator;
    }));

    Grid::width = Grid::heigth = options.size;
    live.CreateBlocks();
    live.CreateTileGrid();
    int32_t winIntCond = 0;
    // The same strict reader as saved games: a damaged text changes nothing and is reported.
    if (auto problem = SavedPosition::Load(options.position, live, winIntCond, generator)) {
        std::cerr << "turfswap-cli search: bad --position: " << *problem << "\n";
        throw ExitStatus{2};
    }
    live.emptysExist = live.HasEmptys();

    std::unique_ptr<DebugLog> debugLog;
    if (options.log) debugLog = std::make_unique<SpdlogDebugLog>();
    SeededPlatformRandom random(0);  // the search itself draws nothing
    EmptyStore store;
    SimulatedFrameScheduler loop;
    PositionMatch match(winIntCond);
    IdleBotView view;
    NoBotLevels levels;
    BotPlayer bot(
        BotServices{debugLog ? *debugLog : RulesServices::Log(), random, store, loop, match, view, levels});
    bot.shortCalc = false;
    bot.calcDepth = options.depth;
    bot.Reset();

    bot.StartGettingAsyncMoves(false);
    loop.RunTasks(kFrameSeconds, kMaxFrames);
    for (const BotCandidate& entry : bot.movesAsync) {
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
        ->check(CLI::Range(kMinSize, kMaxSize));
    cmd->add_option("--position", options->position, "Saved-game text of the position")->required();
    cmd->add_option("--depth", options->depth, "1: candidates alone; 2: minus the other player's best reply")
        ->check(CLI::IsMember({1, 2}));
    cmd->add_flag("--log", options->log, "Write the computer's debug log to standard error");
    cmd->callback([options] { RunSearch(*options); });
});

}  // namespace
}  // namespace turfswap::cli
