// Every text parser of the rules takes any text without crashing, throwing or
// reading out of range, and the board keeps working on whatever it accepted.
#include "rules/SavedGameText.h"
#include "rules/Services.h"
#include "rules/TileFormats.h"
#include "tests/support/BoardTest.h"

#include <string>

namespace turfswap::test {
namespace {

class ParserSafetyTest : public BoardTest {};

// A deterministic text maker: random runs of the characters the formats use.
class TextMaker {
public:
    explicit TextMaker(uint32_t seed) : state_(seed) {}
    std::string Make(size_t maxLength) {
        static constexpr char kAlphabet[] = "0123456789,;:-+./ \n\r\txX\xff";
        std::string text;
        // Lengths run from 0 to maxLength, both included, so an empty text comes up too.
        const size_t length = Next() % (maxLength + 1);
        // The minus 1 leaves out the literal's closing null character. The byte 0xff is in the
        // alphabet because it is negative wherever char is signed.
        for (size_t i = 0; i < length; ++i) text += kAlphabet[Next() % (sizeof kAlphabet - 1)];
        return text;
    }
    // A valid text with a few characters changed, dropped or repeated.
    std::string Mutate(std::string text) {
        const int edits = 1 + static_cast<int>(Next() % 4);
        // An erase can take the last character; the empty check then ends the loop before the
        // remainder by text.size() divides by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = Next() % text.size();
            switch (Next() % 3) {
                case 0:
                    // The two Make(1) calls draw separately, so the second can come back empty.
                    // Its [0] is then the null character, and that is what lands in the text.
                    text[at] = Make(1).empty() ? '9' : Make(1)[0];
                    break;
                case 1:
                    text.erase(at, 1 + Next() % 8);
                    break;
                default:
                    // substr copies the piece before insert moves anything and stops at the end of
                    // the text, so at most 12 characters are doubled in place.
                    text.insert(at, text.substr(at, 1 + Next() % 12));
                    break;
            }
        }
        return text;
    }
    uint32_t Next() {
        // Unsigned arithmetic wraps at 32 bits, so a seed gives the same numbers everywhere. The
        // lowest bit of this sequence merely alternates, so the shift drops the eight weakest bits
        // before callers take small remainders.
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    uint32_t state_;
};

// After loading whatever a text held, the rules still run on the board.
void PlayOn(Grid& board) {
    // Playing happens on a copy, so the board under test keeps what Load left on it.
    Grid scratch{Grid::Scratch{}};
    scratch.CopyStateFromGrid(board);
    scratch.ProcessBoardEvents(true, true, false);
    scratch.RigSpecials();
    scratch.ProcessBoardEvents(true, true, false);
    (void)scratch.GetRealTileCount();
}

TEST_F(ParserSafetyTest, DamagedSavedGames) {
    const char* damaged[] = {"",
                             ":",
                             "::::::::",
                             "3:30",
                             "x:y:z:w:v",
                             "1:30:1,2,3,:;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;:,,,,,,,,,,,,,,,,,,,,,",
                             "2:-5:1,1,1,:9,9,9,9,9,9,9,9;-7,3,1,0,1,1,-100,99999:7,-3,2147483647",
                             "1:30:1,1,1,:2147483647,3,1,0,1,1,0,0;-2147483648,1,1,0,1,0,0,0:4,4,4,4",
                             "1:30:1,1,1,:0,3,1,0,1,1,0,0;0,2,1,0,1,0,0,0;0,1,1,0,1,0,0,0:0,0,0",
                             "1:99999999999:1406932606,12345,1,:1,0,0,0,0,0,0,0:0"};
    for (const char* text : damaged) {
        // Each text meets the same freshly drawn 4 by 4 board, so one damaged text cannot hide or
        // cause the failure of the next.
        Draw(*board, {
                         "1234",
                         "2341",
                         "3412",
                         "4123",
                     });
        int32_t winIntCond = 50;
        SavedGameText::Load(text, *board, winIntCond, *generator);
        // The first part of a text is the turn, and texts here offer 3 and x for it. Whatever Load
        // makes of them, the turn has to stay a real player.
        EXPECT_TRUE(board->turn == 1 || board->turn == 2) << text;
        PlayOn(*board);
    }
}

TEST_F(ParserSafetyTest, RandomAndMutatedTexts) {
    TextMaker maker(20261222);
    board->SetUpBoard(6, 4321, 0);
    const std::string valid = SavedGameText::Build(*board, 43, *generator);
    for (int round = 0; round < 400; ++round) {
        // Odd rounds damage a valid 6 by 6 save and even rounds are pure noise. The board is not
        // redrawn in between, so each text lands on what the earlier ones left.
        const std::string text = round % 2 ? maker.Mutate(valid) : maker.Make(300);
        int32_t winIntCond = 43;
        SavedGameText::Load(text, *board, winIntCond, *generator);
        PlayOn(*board);

        BlockData block;
        block.SetUpFromString(maker.Mutate("1,3,2,3,0,0,1,1"));
        generator->SetStateFromString(maker.Mutate("1406932606,12345,1,"));
        EXPECT_GE(generator->seed, 0);

        TileFormats layouts;
        // The GetGrid call below asks for an advantage from -20 to 20. The remainder is cast
        // before 20 is taken off, since unsigned subtraction would wrap instead of going negative.
        layouts.InitAndLoad(
            maker.Make(200) + "\n\n" +
            maker.Mutate("+++....\n.......\n.......\n.......\n.......\n.......\n----...\n\n"));
        (void)layouts.GetGrid(static_cast<int32_t>(maker.Next() % 41) - 20, 7, RulesServices::Random());
    }
}

}  // namespace
}  // namespace turfswap::test
