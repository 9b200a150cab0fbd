// The game as a process (its debug log on the standard error): a campaign
// level played by the computer on both sides, headless, to its result; its
// match log read back; its moves replayed in the text match (the same boards)
// and on screen (the same match); a log that is no match log refused; the
// stored character and its wear on the match screen start after start; the
// tutorial flag starting the tutorial's first board.
#include "match/MatchLog.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SqliteStore.h"
#include "profile/Prefs.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

// A small picture keeps the software renderer quick; the board's rules do not care.
const std::string kHeadless = "--headless --width 180 --height 320 --seed 7 --frames 20000 ";

ProcessResult Game(const std::string& arguments) {
    return ProcessRun::Run(
        "env", "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME "' " + arguments, "");
}

std::vector<MatchLog::Line> ReadLog(const std::string& text) {
    std::string error;
    std::optional<std::vector<MatchLog::Line>> lines = MatchLog::Read(text, &error);
    EXPECT_TRUE(lines) << error;
    return lines ? *lines : std::vector<MatchLog::Line>{};
}

// The word after `key`, or empty.
std::string After(const MatchLog::Line& line, const std::string& key) {
    for (size_t i = 0; i + 1 < line.words.size(); ++i)
        if (line.words[i] == key) return line.words[i + 1];
    return {};
}

// A position's generator, cells and tiles; the cells without their armed-run flag, which
// the text match sets at once and the game only when the turn change is shown.
std::string Board(const std::string& position) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = position.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(position.substr(start, colon - start));
    parts.push_back(position.substr(start));
    if (parts.size() != 5) return "malformed: " + position;
    std::string cells;
    size_t field = 0;
    for (char c : parts[3]) {
        if (c == ',') ++field;
        if (c == ';') field = 0;
        cells += field == 4 && c != ',' ? '_' : c;
    }
    return parts[2] + ":" + cells + ":" + parts[4];
}

// One level played by the computer on both sides, shared by the tests below.
class MatchGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        played_ = new ProcessResult(Game(kHeadless + "--level 0 --autoplay --match-log -"));
    }
    static void TearDownTestSuite() {
        delete played_;
        played_ = nullptr;
    }
    static const ProcessResult& Played() { return *played_; }

private:
    static inline ProcessResult* played_ = nullptr;
};

TEST_F(MatchGameTest, AComputerPlayedLevelRunsFromSetUpToItsResult) {
    ASSERT_EQ(Played().status, 0) << Played().err;
    const std::vector<MatchLog::Line> lines = ReadLog(Played().out);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front().event, "setup");
    EXPECT_EQ(After(lines.front(), "level"), "0");
    EXPECT_EQ(After(lines.front(), "size"), "6x6");
    int moves = 0, playbacks = 0, results = 0;
    int32_t target = std::stoi(After(lines.front(), "target"));
    int64_t lastFrame = 0;
    for (const MatchLog::Line& line : lines) {
        EXPECT_GE(line.stamp.frame, lastFrame) << "frames run forward";
        lastFrame = line.stamp.frame;
        if (line.event == "move") ++moves;
        if (line.event == "played") ++playbacks;
        if (line.event == "result") ++results;
        if (line.event == "turn") {
            // The target drops by at most one per shown turn change, never rises.
            const int32_t shown = std::stoi(After(line, "target"));
            EXPECT_TRUE(shown == target || shown == target - 1) << target << " -> " << shown;
            target = shown;
        }
    }
    EXPECT_GT(moves, 4);
    EXPECT_EQ(playbacks, moves) << "every move is played back";
    EXPECT_EQ(results, 1);
}

TEST_F(MatchGameTest, TheLoggedMovesGiveTheSameBoardsInTheTextMatch) {
    const std::vector<MatchLog::Line> lines = ReadLog(Played().out);
    ASSERT_FALSE(lines.empty());
    const MatchLog::Line& setup = lines.front();
    std::string input;
    std::string result;
    for (const MatchLog::Line& line : lines) {
        if (line.event == "move")
            input += line.words[1] + " " + line.words[2] + " " + line.words[3] + " " + line.words[4] + "\n";
        if (line.event == "pass") input += "pass\n";
        if (line.event == "result") result = After(line, "position");
    }
    ASSERT_FALSE(result.empty());
    const std::string size = After(setup, "size").substr(0, After(setup, "size").find('x'));
    const ProcessResult text =
        ProcessRun::Run(TURFSWAP_CLI,
                        "match --size " + size + " --seed 0 --free-moves " + After(setup, "freemoves") +
                            " --position '" + After(setup, "position") + "'",
                        input);
    ASSERT_EQ(text.status, 0) << text.err;
    std::string last;
    int refused = 0;
    for (const std::string& out : text.Lines()) {
        if (out.rfind("refused ", 0) == 0) ++refused;
        if (out.rfind("ok ", 0) == 0 || out.rfind("pass ", 0) == 0) last = out.substr(out.find(' ') + 1);
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(Board(last), Board(result));
}

TEST_F(MatchGameTest, AReplayOnScreenPlaysTheSameMatch) {
    TempFolder folder;
    const std::string log = (folder.path() / "match.log").string();
    std::ofstream(log) << Played().out;
    const ProcessResult replay = Game(kHeadless + "--replay '" + log + "' --match-log -");
    ASSERT_EQ(replay.status, 0) << replay.err;
    auto events = [](const std::vector<MatchLog::Line>& lines, const std::string& event) {
        std::vector<std::vector<std::string>> words;
        for (const MatchLog::Line& line : lines)
            if (line.event == event) words.push_back(line.words);
        return words;
    };
    const std::vector<MatchLog::Line> original = ReadLog(Played().out), again = ReadLog(replay.out);
    EXPECT_EQ(events(again, "move"), events(original, "move"));
    EXPECT_EQ(events(again, "result"), events(original, "result"));
}

// Past the first levels the board asks for no hints at the start; a match the
// computer plays on both sides still opens with the local side's move.
TEST(MatchGame, TheComputerOpensForThePlayerOnLevelsWithoutHints) {
    for (int level : {10, 30}) {
        const ProcessResult run = Game("--headless --width 180 --height 320 --seed 7 --frames 600 --level " +
                                       std::to_string(level) + " --autoplay --match-log -");
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<MatchLog::Line> lines = ReadLog(run.out);
        ASSERT_FALSE(lines.empty()) << level;
        EXPECT_EQ(After(lines.front(), "freemoves").substr(0, 1), "0") << level << ": the player opens";
        int moves = 0;
        for (const MatchLog::Line& line : lines) moves += line.event == "move";
        EXPECT_GE(moves, 2) << "level " << level << " stood still";
    }
}

TEST(MatchGame, LeavingMidLevelAndStartingItAgainResumesTheSameBoard) {
    TempFolder folder;
    const std::string data = "--data-dir '" + folder.path().string() + "' ";
    const ProcessResult left = Game(data +
                                    "--headless --width 180 --height 320 --seed 7 --frames 700 --level 0 "
                                    "--autoplay --match-log -");
    ASSERT_EQ(left.status, 0) << left.err;
    const std::vector<MatchLog::Line> lines = ReadLog(left.out);
    std::string moves;
    for (const MatchLog::Line& line : lines) {
        ASSERT_NE(line.event, "result") << "the level must still be running when the game ends";
        if (line.event == "move")
            moves += line.words[1] + " " + line.words[2] + " " + line.words[3] + " " + line.words[4] + "\n";
    }
    ASSERT_FALSE(moves.empty());
    // Where the moves left the board, by the text match.
    const ProcessResult text = ProcessRun::Run(
        TURFSWAP_CLI, "match --size 6 --seed 0 --position '" + After(lines.front(), "position") + "'", moves);
    ASSERT_EQ(text.status, 0) << text.err;
    const std::string lastLine = text.Lines().back();
    const std::string leftAt = lastLine.substr(lastLine.find(' ') + 1);

    const ProcessResult resumed =
        Game(data + "--headless --width 180 --height 320 --frames 30 --level 0 --match-log -");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    const std::vector<MatchLog::Line> again = ReadLog(resumed.out);
    ASSERT_FALSE(again.empty());
    const std::string startedAt = After(again.front(), "position");
    EXPECT_EQ(Board(startedAt), Board(leftAt));
    EXPECT_EQ(startedAt.substr(0, 1), leftAt.substr(0, 1)) << "the same player is on turn";
}

TEST(MatchGame, TheStoredCharacterKeepsItsWearFromStartToStart) {
    TempFolder folder;
    const std::string run = "--data-dir '" + folder.path().string() +
                            "' --headless --width 180 --height 320 --seed 7 --frames 20 --level 1";
    // The first start gives the stored settings their defaults: nothing worn.
    const ProcessResult first = Game(run);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("characters: own 0 wearing -1,-1,-1,-1"), std::string::npos) << first.err;
    {
        RecordingLog log;
        std::unique_ptr<SqliteStore> store =
            SqliteStore::Open(folder.path() / DataFolder::kStoreFileName, log);
        store->SetInt(Prefs::CurrentCharacter, 3);
        store->SetInt(Prefs::CurrentHead, 2);
        store->SetInt(Prefs::CurrentBody, 1);
    }
    for (int start = 0; start < 2; ++start) {
        const ProcessResult next = Game(run);
        ASSERT_EQ(next.status, 0) << next.err;
        EXPECT_NE(next.err.find("characters: own 3 wearing 2,1,-1,-1"), std::string::npos)
            << "start " << start << ":\n"
            << next.err;
    }
}

TEST(MatchGame, ALogThatIsNoMatchLogIsRefused) {
    TempFolder folder;
    const std::string log = (folder.path() / "bad.log").string();
    std::ofstream(log) << "12 0.2 move 1 0 0 1\n";
    const ProcessResult replay = Game(kHeadless + "--replay '" + log + "'");
    EXPECT_EQ(replay.status, 1);
    EXPECT_NE(replay.err.find("line 1: a move needs a player and four numbers"), std::string::npos)
        << replay.err;
}

TEST(MatchGame, TheTutorialFlagStartsTheFirstTutorialBoard) {
    const ProcessResult run =
        Game("--headless --width 180 --height 320 --seed 3 --frames 240 --tutorial --match-log -");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("analytics progression 0"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("analytics progression 1"), std::string::npos) << "one board at a time";
    const std::vector<MatchLog::Line> lines = ReadLog(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().event, "setup");
    EXPECT_EQ(After(lines.front(), "size"), "5x3");
    EXPECT_EQ(After(lines.front(), "level"), "-1");
}

}  // namespace
}  // namespace turfswap::test
