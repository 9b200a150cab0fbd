// The search and selfplay commands of turfswap-cli, run as processes: the
// output contract, agreement with the library's own search, determinism, and
// selfplay games that the text match replays move for move.
#include "rules/SavedGameText.h"
#include "tests/opponent/BotFixture.h"
#include "tests/support/ProcessRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

// What a run of turfswap-cli printed on standard output, line by line, and its exit status.
struct CliRun {
    // Stays -1 until a run fills it in, which matches neither status the tests expect, 0 or 2.
    int status = -1;
    std::vector<std::string> lines;
};

// Runs turfswap-cli with the arguments (shell words) and `input` on standard input.
CliRun Execute(const std::string& arguments, const std::string& input = "") {
    const ProcessResult result = ProcessRun::Run(TURFSWAP_CLI, arguments, input);
    return {result.status, result.Lines()};
}

// A position contains semicolons, which the shell would otherwise take as the end of the command.
// The text itself must not contain a single quote.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

using CliTools = BotFixture;

TEST_F(CliTools, SearchPrintsTheLibrarysCandidateListBestFirst) {
    live.SetUpBoard(8, 2024, 0);
    const std::string position = SavedGameText::Build(live, 73, generator);
    // The same 73 is written into the position, so the library and the command search with the
    // same win condition.
    match.winIntCond = 73;
    for (int32_t depth : {1, 2}) {
        UseDepth(depth);
        std::vector<std::string> expected;
        for (const BotCandidate& entry : Search()) {
            std::string line;
            for (size_t k = 0; k < entry.size(); ++k) line += (k ? " " : "") + std::to_string(entry[k]);
            expected.push_back(line);
        }
        // Without this, two empty lists would count as agreement.
        ASSERT_FALSE(expected.empty());
        const CliRun run =
            Execute("search --size 8 --depth " + std::to_string(depth) + " --position " + Quoted(position));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.lines, expected) << "depth " << depth;
    }
}

TEST_F(CliTools, SearchPrintsNothingWhenNoSwapIsAccepted) {
    Draw(live, {"123", "451", "234"});
    const CliRun run =
        Execute("search --size 3 --position " + Quoted(SavedGameText::Build(live, 13, generator)));
    // Having no candidates is a valid answer: status 0 and no output, unlike a refused position,
    // which gives status 2.
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.lines.empty());
}

TEST_F(CliTools, SearchRefusesABadPositionWithStatus2) {
    Draw(live, {"123", "451", "234"});
    const std::string good = SavedGameText::Build(live, 13, generator);
    // The later texts each spoil one part of a position that the command accepts, so a refusal can
    // be traced to that part.
    const std::vector<std::string> bad = {
        "",
        "1:13",
        good + ":9",
        "3" + good.substr(1),             // no such player
        good.substr(0, good.rfind(',')),  // a tile short
        good.substr(0, good.find(';')) + ";x" +
            good.substr(good.find(';')),  // a cell too many, and not numbers
    };
    for (const std::string& text : bad) {
        const CliRun run = Execute("search --size 3 --position " + Quoted(text));
        EXPECT_EQ(run.status, 2) << text;
        EXPECT_TRUE(run.lines.empty()) << text;
    }
    // From here the position is good and the options are at fault: a size that does not match its
    // three rows, a depth of 3, and no position at all.
    EXPECT_EQ(Execute("search --size 4 --position " + Quoted(good)).status, 2);
    EXPECT_EQ(Execute("search --size 3 --depth 3 --position " + Quoted(good)).status, 2);
    EXPECT_EQ(Execute("search --size 3").status, 2);
}

// The moves of a selfplay game as text match input, and its last line.
struct Game {
    std::string moves;
    std::string last;
    bool passed = false;
};

Game ReadGame(const std::vector<std::string>& lines) {
    Game game;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "move") {
            int n, player, sx, sy, ex, ey;
            in >> n >> player >> sx >> sy >> ex >> ey;
            // The move number and player are read only to get past them, since the text match
            // takes just the four coordinates.
            game.moves += std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(ex) + " " +
                          std::to_string(ey) + "\n";
        } else if (word == "pass") {
            game.passed = true;
        }
        // Overwritten on each line, so it ends up holding the final one, the result of a finished
        // game.
        game.last = line;
    }
    return game;
}

TEST_F(CliTools, SelfplayIsRepeatableAndTheTextMatchReplaysItsGame) {
    const std::string command = "selfplay --size 8 --seed 41 --strength 1900,1300";
    const CliRun first = Execute(command);
    ASSERT_EQ(first.status, 0);
    // Equal output means a single game must print nothing that varies between runs, such as a
    // search time.
    EXPECT_EQ(Execute(command).lines, first.lines);
    ASSERT_GE(first.lines.size(), 3u);
    EXPECT_EQ(first.lines.front(), "game 1 seed 41");

    const Game game = ReadGame(first.lines);
    // A pass leaves no line in the collected moves, so a game with one could not be replayed from
    // them.
    ASSERT_FALSE(game.passed);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(game.last.rfind("winner ", 0), 0u) << game.last;
    // The replay needs the same size and seed to start from the same board, or the recorded swaps
    // would not fit.
    const CliRun replay = Execute("match --size 8 --seed 41", game.moves);
    ASSERT_EQ(replay.status, 0);
    // Skips the opening line and the result. Writing k + 1 < size avoids the wrap that size - 1
    // would give on empty output.
    for (size_t k = 1; k + 1 < replay.lines.size(); ++k) EXPECT_EQ(replay.lines[k].rfind("ok ", 0), 0u) << k;
    EXPECT_EQ(replay.lines.back(), game.last);
}

TEST_F(CliTools, SelfplaySummarisesSeveralGames) {
    const CliRun run = Execute("selfplay --size 6 --seed 3 --strength 1000,1900 --games 3 --depth 1");
    ASSERT_EQ(run.status, 0);
    // The summary is read from the end backwards, so at least four lines must exist before n - 4
    // is used as an index.
    ASSERT_GE(run.lines.size(), 4u);
    const size_t n = run.lines.size();
    EXPECT_EQ(run.lines[n - 4], "summary games 3");
    int side1 = -1, side2 = -1, none = -1;
    ASSERT_EQ(std::sscanf(run.lines[n - 3].c_str(), "wins %d %d %d", &side1, &side2, &none), 3);
    // Each game counts once, as a win for one side or for neither.
    EXPECT_EQ(side1 + side2 + none, 3);
    EXPECT_EQ(run.lines[n - 2].rfind("moves per game mean ", 0), 0u);
    EXPECT_EQ(run.lines[n - 1].rfind("search ms per move mean ", 0), 0u);
    int games = 0;
    // The trailing space matters: it counts the header of each game, such as "game 1 seed 41", and
    // the summary lines do not start that way.
    for (const std::string& line : run.lines) games += line.rfind("game ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(games, 3);
    // One strength for two sides is refused rather than used for both.
    EXPECT_EQ(Execute("selfplay --size 6 --seed 3 --strength 1000").status, 2);
}

}  // namespace
}  // namespace turfswap::test
