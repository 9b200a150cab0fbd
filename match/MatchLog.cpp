/*
 * Turns each match event into one stamped text line on a stream, and parses such a text back into
 * lines. The event methods build their text and pass it to Write, which adds the stamp. SetUp and
 * TurnShown also store the win target, because Result is not given it but needs it for the closing
 * position. Read is static and shares only the line format with the writing side, so the two must
 * change together.
 */
#include "match/MatchLog.h"

#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/SavedGameText.h"
#include "rules/TextParse.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace turfswap {

namespace {
// Read refuses a whole log over an event word not listed here, so a new event needs its word
// added. The transparent comparator allows lookups by string view.
const std::set<std::string, std::less<>> kEvents = {"setup", "move",   "played", "turn",
                                                    "pass",  "desync", "result"};
}

// The stream is held by reference and must outlive the log. An empty clock is allowed and stamps
// every line with zeros.
MatchLog::MatchLog(std::ostream& out, Clock clock) : out_(out), clock_(std::move(clock)) {}

void MatchLog::Write(std::string_view text) {
    const Stamp stamp = clock_ ? clock_() : Stamp{};
    char head[64];
    std::snprintf(head, sizeof head, "%lld %.3f ", static_cast<long long>(stamp.frame), stamp.seconds);
    out_ << head << text << '\n';
    // Flushing after each line means a match that is cut short still leaves its earlier events in
    // the log.
    out_.flush();
}

void MatchLog::SetUp(const Grid& board, int32_t winIntCond) {
    target_ = winIntCond;
    const RandomGenerator* generator = RandomGenerator::instance;
    std::string line =
        "setup level " + std::to_string(board.adventureIndex) + " size " + std::to_string(Grid::width) + "x" +
        std::to_string(Grid::heigth) + " rules " + std::to_string(board.ruleSet) + " seed " +
        std::to_string(generator ? generator->origSeed : 0) + " target " + std::to_string(winIntCond) +
        " freemoves " + std::to_string(std::max(0, Grid::Match().FreeMovesOnBot()));
    // Without a generator the seed is written as 0 and the position is left out, since the saved
    // text includes the generator's state.
    if (generator) line += " position " + SavedGameText::Build(board, winIntCond, *generator);
    Write(line);
}

namespace {
std::string PlayerAndCells(int32_t player, const Move& move) {
    return std::to_string(player) + " " + std::to_string(move[0]) + " " + std::to_string(move[1]) + " " +
           std::to_string(move[2]) + " " + std::to_string(move[3]);
}
}  // namespace

void MatchLog::MoveMade(int32_t mover, const Move& move) {
    Write("move " + PlayerAndCells(mover, move));
}

void MatchLog::Desync(int32_t player, const Move& move) {
    Write("desync " + PlayerAndCells(player, move));
}

void MatchLog::PlaybackEnded() {
    Write("played");
}

void MatchLog::TurnShown(int32_t turn, int32_t winIntCond) {
    target_ = winIntCond;
    Write("turn " + std::to_string(turn) + " target " + std::to_string(winIntCond));
}

void MatchLog::Passed(int32_t player) {
    Write("pass " + std::to_string(player));
}

void MatchLog::Result(int32_t winner, const TileCount& counts) {
    std::string line = "result " + std::to_string(winner) + " tiles " + std::to_string(counts[0]) + " " +
                       std::to_string(counts[1]) + " " + std::to_string(counts[2]);
    // The event carries no board, so the position comes from the global grid and generator, and is
    // left out if either is missing.
    if (Grid::instance && RandomGenerator::instance)
        line += " position " + SavedGameText::Build(*Grid::instance, target_, *RandomGenerator::instance);
    Write(line);
}

std::optional<std::vector<MatchLog::Line>> MatchLog::Read(std::string_view text, std::string* error) {
    std::vector<Line> lines;
    int64_t number = 0;
    auto fail = [&](const std::string& problem) -> std::optional<std::vector<Line>> {
        if (error) *error = "line " + std::to_string(number) + ": " + problem;
        return std::nullopt;
    };
    for (std::string_view row : SplitText(text, '\n')) {
        // Blank rows are counted before they are skipped, so an error names the row's real place
        // in the text.
        ++number;
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.empty()) continue;
        const std::vector<std::string_view> words = SplitText(row, ' ');
        if (words.size() < 3) return fail("expected a frame, a time and an event");
        Line line;
        const std::optional<int32_t> frame = ParseInt32(words[0]);
        char* end = nullptr;
        // strtod needs a terminated string, which a view into the row is not.
        const std::string seconds(words[1]);
        line.stamp.seconds = std::strtod(seconds.c_str(), &end);
        // The end check refuses "1.5x". Empty text needs its own test, as there the start and the
        // end coincide and the check would pass.
        if (!frame || *frame < 0 || seconds.empty() || end != seconds.c_str() + seconds.size())
            return fail("bad frame or time");
        line.stamp.frame = *frame;
        line.event = std::string(words[2]);
        if (!kEvents.contains(line.event)) return fail("unknown event \"" + line.event + "\"");
        for (size_t i = 3; i < words.size(); ++i) line.words.emplace_back(words[i]);
        // Only these two events have their words checked; for the others the caller must check
        // count and content. "12 0.200 move 1 3 4 3 5" gives frame 12 and the words 1, 3, 4, 3, 5.
        if (line.event == "move" || line.event == "desync") {
            const std::string problem = "a " + line.event + " needs a player and four numbers";
            if (line.words.size() != 5) return fail(problem);
            for (const std::string& w : line.words)
                if (!ParseInt32(w)) return fail(problem);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace turfswap
