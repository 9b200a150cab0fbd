// The text match contract of `turfswap-cli match`, checked on the real process.
#include "app/cli/text_match_TextMatch.h"
#include "platform/core/SeededPlatformRandom.h"
#include "rules/CustomRules.h"
#include "rules/TextParse.h"
#include "tests/support/ProcessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace turfswap::test {
namespace {

using cli::TextMatch;

// Plays text matches through the real command line program and checks its output, errors and exit
// status, mostly against the same match played inside the test. LocalMatch holds that inner match,
// Swaps finds moves on its board, and the moves become both input lines for Match and the
// positions expected back. Whole outputs are compared, so both sides must be given the same size,
// seed, rule set and platform seed, or the same saved position.
ProcessResult Match(const std::string& arguments, const std::string& input) {
    return ProcessRun::Run(TURFSWAP_CLI, "match " + arguments, input);
}

// One input line in the strict form the program reads: four numbers with single spaces between
// them and nothing else before the line end.
std::string MoveText(const Move& move) {
    return std::to_string(move[0]) + " " + std::to_string(move[1]) + " " + std::to_string(move[2]) + " " +
           std::to_string(move[3]) + "\n";
}

// Accepted and refused neighbour swaps of the match's board, in scan order.
void Swaps(TextMatch& match, std::optional<Move>& accepted, std::optional<Move>& refused) {
    // Moves are tried on a separate grid, so the search leaves the match's own board as it was.
    Grid trial{Grid::Scratch{}};
    accepted.reset();
    refused.reset();
    // Only swaps with the neighbour at x + 1 are tried, lowest x first and then lowest y.
    // `accepted` can therefore stay empty although a swap along y would be possible.
    for (int32_t x = 0; x + 1 < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y) {
            // Copied afresh for every try, so that no try starts from what an earlier one left
            // behind.
            trial.CopyStateFromGrid(match.Board());
            const bool ok = trial.DoesMoveProduceCombos(x, y, x + 1, y);
            if (ok && !accepted) accepted = Move{x, y, x + 1, y};
            if (!ok && !refused) refused = Move{x, y, x + 1, y};
        }
}

// The same match played in this process, for the expected text.
class LocalMatch {
public:
    // The defaults stand for a command line without --rules and --platform-seed, as the tests that
    // leave these out compare the two directly.
    LocalMatch(int32_t size, int64_t seed, int32_t ruleSet = -1, int32_t platformSeed = 0)
        : random_(platformSeed), match_(size, seed, nullptr, random_, ruleSet) {}
    TextMatch& operator*() { return match_; }
    TextMatch* operator->() { return &match_; }

private:
    // Must stay declared before match_: members are built in this order, and match_ is handed this
    // object in its constructor.
    SeededPlatformRandom random_;
    TextMatch match_;
};

TEST(CliMatch, StartLineIsTheSavedGameOfTheSetUp) {
    const ProcessResult result = Match("--size 9 --seed 12345", "");
    EXPECT_EQ(result.status, 0);
    LocalMatch local(9, 12345);
    EXPECT_EQ(result.out, "start " + local->State() + "\n");
    // A search backwards from position 0 can only match at the very start, so this tests the
    // prefix. 81 * 1.1 is 89.1, rounded 89, plus 3 gives 92.
    EXPECT_EQ(result.out.rfind("start 1:92:", 0), 0u);  // round(81 * 1.1) + 3
    EXPECT_EQ(local->Board().DarkCount(), 81);
}

TEST(CliMatch, MovesPrintOkOrRefusedWithTheNewPosition) {
    std::string expected;
    std::string input;
    {
        LocalMatch local(8, 4242);
        // Taken before any move, since each refused line must repeat this position unchanged.
        const std::string startState = local->State();
        expected = "start " + startState + "\n";
        std::optional<Move> accepted, refused;
        Swaps(*local, accepted, refused);
        ASSERT_TRUE(accepted && refused);
        // A swap without a combo, one off the board and one with a negative cell.
        input = MoveText(*refused) + "7 0 8 0\n-1 0 0 0\n" + MoveText(*accepted);
        for (int i = 0; i < 3; ++i) expected += "refused " + startState + "\n";
        ASSERT_TRUE(local->Move((*accepted)[0], (*accepted)[1], (*accepted)[2], (*accepted)[3]));
        // A board of 64 starts with the target 73, from round(70.4) + 3, so after one move the
        // position must show 72.
        expected += "ok " + local->State() + "\n";
        // Player 2 to move, the target shrank by one, the generator re-based from 4242.
        EXPECT_EQ(local->State().rfind("2:72:4249,4249,0,:", 0), 0u) << local->State();
    }
    const ProcessResult result = Match("--size 8 --seed 4242", input);
    EXPECT_EQ(result.status, 0);
    // A refused move is an ordinary answer: it leaves the error output empty and the status at 0.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expected);
}

TEST(CliMatch, WholeMatchToTheWinner) {
    LocalMatch local(6, 777);
    std::string expected = "start " + local->State() + "\n";
    std::string input;
    // The limit of 500 moves ends the loop even if the match never gets a winner.
    for (int n = 0; n < 500 && local->Winner() == 0; ++n) {
        std::optional<Move> accepted, refused;
        Swaps(*local, accepted, refused);
        if (!accepted) break;
        input += MoveText(*accepted);
        ASSERT_TRUE(local->Move((*accepted)[0], (*accepted)[1], (*accepted)[2], (*accepted)[3]));
        expected += "ok " + local->State() + "\n";
    }
    // The loop can also end without a winner, when no swap is found or the limit is reached; the
    // rest of the test would then prove nothing.
    ASSERT_NE(local->Winner(), 0);
    expected += "winner " + std::to_string(local->Winner()) + "\n";
    // Nothing after the winning move is read, not even a malformed line.
    const ProcessResult result = Match("--size 6 --seed 777", input + "0 0 1 0\nnot a move\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, expected);
}

TEST(CliMatch, MalformedLineStopsWithStatus2) {
    // Every entry breaks the line form: wrong count, doubled, leading or trailing space, letters,
    // a number too large for 32 bits, an empty line, a tab, a carriage return, a plus sign.
    const char* malformed[] = {"1 2 3", "1  2 3 4", "a b c d",   "1 2 3 4 ", " 1 2 3 4", "1 2 3 99999999999",
                               "",      "1\t2 3 4", "1 2 3 4\r", "+1 2 3 4"};
    LocalMatch local(6, 5);
    const std::string start = "start " + local->State() + "\n";
    for (const char* line : malformed) {
        const ProcessResult result =
            Match("--size 6 --seed 5", "0 0 0 0\n" + std::string(line) + "\n5 5 5 4\n");
        EXPECT_EQ(result.status, 2) << line;
        EXPECT_NE(result.err.find("line 2"), std::string::npos) << line << ": " << result.err;
        EXPECT_EQ(result.out, start + "refused " + local->State() + "\n") << line;
    }
}

TEST(CliMatch, UsageErrorsAndHelp) {
    // A size that is too small, a missing seed and a negative seed all end with status 2.
    EXPECT_EQ(Match("--size 2 --seed 1", "").status, 2);
    EXPECT_EQ(Match("--size 9", "").status, 2);
    EXPECT_EQ(Match("--size 9 --seed -4", "").status, 2);
    const ProcessResult help = Match("--help", "");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"--size", "--seed", "sx sy ex ey", "start", "refused", "winner", "status 2"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST(CliMatch, SevenBoardIsReproducibleWithALayoutSeed) {
    const ProcessResult a = Match("--size 7 --seed 999 --layout-seed 3", "");
    // Compared with a second run of the program and not with a LocalMatch, so this shows that the
    // result repeats, not which board it is.
    const ProcessResult b = Match("--size 7 --seed 999 --layout-seed 3", "");
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // 49 * 1.1 is 53.9, rounded 54, plus 3 gives 57.
    EXPECT_EQ(a.out.rfind("start 1:57:", 0), 0u);  // round(49 * 1.1) + 3
    // A layout file that cannot be read gives status 1, apart from the 2 of a usage error.
    EXPECT_EQ(Match("--size 7 --seed 999 --layouts /nonexistent/layouts.txt", "").status, 1);
}

// Plays up to `moves` first accepted swaps on the local match: the input lines and the ok lines.
void PlayFirstSwaps(TextMatch& match, int moves, std::string& input, std::vector<std::string>& positions) {
    // Can stop before `moves` on a winner or when no swap is found, so the callers check the
    // number of positions afterwards.
    for (int n = 0; n < moves && match.Winner() == 0; ++n) {
        std::optional<Move> accepted, refused;
        Swaps(match, accepted, refused);
        if (!accepted) break;
        input += MoveText(*accepted);
        // Leaves only this function on failure; the list of positions then stays short, which the
        // callers' size check catches too.
        ASSERT_TRUE(match.Move((*accepted)[0], (*accepted)[1], (*accepted)[2], (*accepted)[3]));
        positions.push_back(match.State());
    }
}

// With `from` set, the first positions are left out, for a match that is continued from a later
// position.
std::string Lines(const std::string& start, const std::vector<std::string>& positions, size_t from = 0) {
    std::string out = "start " + start + "\n";
    for (size_t i = from; i < positions.size(); ++i) out += "ok " + positions[i] + "\n";
    return out;
}

TEST(CliMatch, RuleSetsPlayFromTheSetUpOnAndAreReproducibleFromTheirSeeds) {
    struct Case {
        int32_t rules;
        const char* seeds;  // what makes the run reproducible
        // Must be the number written in `seeds`, or 0 where that is empty; otherwise the local
        // match and the program would draw differently.
        int32_t platformSeed;
    };
    for (const Case& c : {Case{2, "", 0}, Case{5, "", 0}, Case{1, " --platform-seed 31", 31},
                          Case{4, " --platform-seed 8", 8}}) {
        SCOPED_TRACE(c.rules);
        LocalMatch local(9, 2024, c.rules, c.platformSeed);
        const std::string start = local->State();
        std::string input;
        std::vector<std::string> positions;
        PlayFirstSwaps(*local, 12, input, positions);
        ASSERT_EQ(positions.size(), 12u);
        const std::string arguments = "--size 9 --seed 2024 --rules " + std::to_string(c.rules) + c.seeds;
        const ProcessResult result = Match(arguments, input);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, Lines(start, positions));
        EXPECT_EQ(Match(arguments, input).out, result.out);
        if (c.rules == CustomRules::kSquareBombs) {
            // The platform seed is one that brings square bombs in the refills.
            EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](const std::string& position) {
                // The parts of a position are split at colons, and part 3 holds the cells, split
                // at semicolons. The second field of a cell is compared with "2", so "4,2" at the
                // start of a cell would count.
                for (const auto cell : SplitText(SplitText(position, ':')[3], ';'))
                    if (SplitText(cell, ',')[1] == "2") return true;
                return false;
            }));
        }
    }
    // Four colours: no cell of the start board holds colour 5.
    LocalMatch fourColours(9, 2024, 5);
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y) EXPECT_LE(fourColours->Board().Block(x, y).colorType, 4);
    // Rule set 1 turns the first move's swapped block into a special of player 1.
    LocalMatch swapSpecials(9, 2024, 1, 31);
    std::string input;
    std::vector<std::string> positions;
    PlayFirstSwaps(*swapSpecials, 1, input, positions);
    int specials = 0;
    for (int32_t x = 0; x < Grid::width; ++x)
        for (int32_t y = 0; y < Grid::heigth; ++y)
            specials += swapSpecials->Board().Block(x, y).specialType > 0;
    EXPECT_GE(specials, 1);
}

TEST(CliMatch, NineByNineMatchLoadedFromItsPositionContinuesWithTheSameRefills) {
    LocalMatch local(9, 606);
    const std::string start = local->State();
    std::string input;
    std::vector<std::string> positions;
    PlayFirstSwaps(*local, 14, input, positions);
    ASSERT_EQ(positions.size(), 14u);
    // The moves after the sixth, played from the sixth position in a new process.
    std::string rest = input;
    // Each pass removes one line with its line end, so of 14 moves the last 8 remain.
    for (int line = 0; line < 6; ++line) rest.erase(0, rest.find('\n') + 1);
    // The seed given here is 1 and not 606, so equal refills can only come from the generator
    // state saved in the position.
    const ProcessResult result = Match("--size 9 --seed 1 --position '" + positions[5] + "'", rest);
    EXPECT_EQ(result.status, 0) << result.err;
    // positions[5] is the sixth position and becomes the start line; the ok lines then begin with
    // the seventh, at index 6.
    EXPECT_EQ(result.out, Lines(positions[5], positions, 6));
}

TEST(CliMatch, DamagedPositionStopsWithStatus2AndSaysWhatWasWrong) {
    LocalMatch local(9, 606);
    const std::string whole = local->State();
    struct Case {
        std::string arguments;
        const char* message;
    };
    // A position of 81 cells meets a board of 8 by 8, a text without colons counts as one part,
    // and a whole position has its first character, the turn, replaced by 3.
    for (const Case& c : {Case{"--size 8 --seed 1 --position '" + whole + "'", "81 cells for a board of 64"},
                          Case{"--size 9 --seed 1 --position 'not a position'", "1 parts, not 5"},
                          Case{"--size 9 --seed 1 --position '3" + whole.substr(1) + "'", "turn '3'"}}) {
        const ProcessResult result = Match(c.arguments, "0 0 1 0\n");
        EXPECT_EQ(result.status, 2) << c.arguments;
        // The position is refused before anything is printed, so not even a start line appears.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(CliMatch, RuleSetOutsideTheKnownOnesIsAUsageError) {
    EXPECT_EQ(Match("--size 9 --seed 1 --rules 7", "").status, 2);
    EXPECT_EQ(Match("--size 9 --seed 1 --rules -2", "").status, 2);
    // Zero is accepted, so the refusals above come from the values 7 and -2 and not from the
    // option itself.
    EXPECT_EQ(Match("--size 9 --seed 1 --rules 0", "").status, 0);
    const ProcessResult help = Match("--help", "");
    for (const char* word : {"--rules", "--position", "--platform-seed", "square bombs", "four colours"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace turfswap::test
