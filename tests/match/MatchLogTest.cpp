// The match log: the lines a match writes, stamped with frame and time, and
// reading them back, with malformed lines refused with their number.
#include "match/MatchLog.h"

#include "rules/SavedGameText.h"
#include "tests/support/BoardTest.h"

#include <gtest/gtest.h>

#include <sstream>

namespace turfswap::test {
namespace {

// Writes a short match through MatchLog into a string stream and checks both the exact text and
// what MatchLog::Read makes of it. A second test feeds Read bad text and expects an empty result
// plus an error naming the line. The board comes from the fixture, while the stamps come from a
// frame counter that the test moves by hand.
class MatchLogTest : public BoardTest {};

TEST_F(MatchLogTest, EventsAreWrittenWithTheirStampAndReadBack) {
    board->SetUpBoard(6, 4242, 0);
    std::ostringstream out;
    int64_t frame = 0;
    // The lambda holds frame by reference, so raising it between calls changes the stamp of the
    // lines that follow: 121 / 60.0 is written as 2.017.
    MatchLog log(out, [&] { return MatchLog::Stamp{frame, frame / 60.0}; });
    log.SetUp(*board, 43);
    frame = 90;
    log.MoveMade(1, {2, 3, 3, 3});
    frame = 121;
    log.PlaybackEnded();
    log.TurnShown(2, 42);
    log.Passed(2);
    log.Result(1, {20, 10, 6});

    std::string error;
    const auto lines = MatchLog::Read(out.str(), &error);
    ASSERT_TRUE(lines) << error;
    ASSERT_EQ(lines->size(), 6u);
    EXPECT_EQ((*lines)[0].event, "setup");
    EXPECT_EQ((*lines)[0].words[0], "level");
    EXPECT_EQ((*lines)[0].words[3], "6x6");
    EXPECT_EQ((*lines)[0].words.back().front(), '1');  // the position starts with the turn
    EXPECT_EQ((*lines)[1].stamp.frame, 90);
    EXPECT_DOUBLE_EQ((*lines)[1].stamp.seconds, 1.5);
    EXPECT_EQ((*lines)[1].words, (std::vector<std::string>{"1", "2", "3", "3", "3"}));
    // The expected position carries target 42, given to TurnShown, not the 43 from SetUp: the log
    // follows the latest target.
    EXPECT_EQ(out.str().substr(out.str().find("121 ")),
              "121 2.017 played\n121 2.017 turn 2 target 42\n"
              "121 2.017 pass 2\n121 2.017 result 1 tiles 20 10 6 position " +
                                                        SavedGameText::Build(*board, 42, *generator) + "\n");
}

TEST_F(MatchLogTest, MalformedLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {Case{"0 0.000 played\nx 1.0 played\n", "line 2: bad frame or time"},
                          Case{"3 0.1 jump\n", "line 1: unknown event \"jump\""},
                          Case{"3 0.1 move 1 2 3\n", "line 1: a move needs a player and four numbers"},
                          Case{"3 0.1 move 1 2 3 a 4\n", "line 1: a move needs a player and four numbers"},
                          Case{"3\n", "line 1: expected a frame, a time and an event"}}) {
        std::string error;
        EXPECT_FALSE(MatchLog::Read(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace turfswap::test
