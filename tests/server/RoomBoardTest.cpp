// The server's copy of a board is the board the game sets up and plays: the
// game's own set-up (Grid::GameSetup, as an online match starts it) and the
// server's RoomBoard give the same position, in a room and in a filler match,
// and stay the same move after move.
#include "app/paths/DataFiles.h"
#include "app/paths/GamePaths.h"
#include "match/MatchRules.h"
#include "rules/SavedGameText.h"
#include "rules/TileFormats.h"
#include "server/RoomBoard.h"
#include "tests/support/BoardTest.h"
#include "tests/support/RecordingLog.h"

#include <optional>
#include <string>

namespace {

using namespace turfswap;
using server::RoomBoard;

// What the online set-up asks of the match layer: a room's name or none.
class OnlineSetup final : public BoardSetup {
public:
    std::optional<std::string> room;
    std::optional<std::string> RoomName() override { return room; }
};
class OnlineMatch final : public BoardMatch {
public:
    int32_t size = 7;
    bool IsOnline() override { return true; }
    int32_t WantedGridSize() override { return size; }
};

class RoomBoardTest : public test::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(
            LoadStartLayouts(GamePaths::Resolve("", "").assets / "layouts" / "start_layouts.txt", layouts));
        Rewire([&](SceneParts& parts) {
            parts.layouts = &layouts;
            parts.match = &match;
            parts.setup = &setup;
            parts.log = &log;
        });
    }
    // The game's board set up for an online match, and its win target.
    std::string GamePosition() const { return SavedGameText::Build(*board, winIntCond, *generator); }
    void GameSetUp() {
        ASSERT_TRUE(board->GameSetup(true, -1));
        winIntCond = MatchRules::StartWinTarget(Grid::width, Grid::heigth);
    }
    // Both boards play the first swap the rules accept, `moves` times; they agree after each.
    void PlayAlong(RoomBoard& server, int moves) {
        for (int i = 0; i < moves && server.Winner() == 0; ++i) {
            const auto swaps = board->AcceptedSwaps();
            ASSERT_FALSE(swaps.empty());
            const Move m = swaps.front();
            const int32_t player = board->turn;
            ASSERT_TRUE(board->MakeMove(m[0], m[1], m[2], m[3]));
            MatchRules::MoveAccepted(*board, winIntCond);
            ASSERT_EQ(server.Play(player, m).verdict, RoomBoard::Verdict::Played);
            ASSERT_EQ(server.Position(), GamePosition()) << "after move " << i;
        }
    }

    TileFormats layouts;
    OnlineSetup setup;
    OnlineMatch match;
    test::RecordingLog log;
    int32_t winIntCond = 0;
};

}  // namespace

TEST_F(RoomBoardTest, ARoomsBoardIsTheOneBothClientsSetUpAndPlay) {
    for (const int32_t size : {7, 9}) {
        match.size = size;
        setup.room = "qk3v9x2m0a7b";
        GameSetUp();
        RoomBoard server(RoomBoard::ForRoom(*setup.room, size), &layouts);
        EXPECT_EQ(server.Position(), GamePosition()) << size;
        PlayAlong(server, 12);
    }
}

TEST_F(RoomBoardTest, AFillerMatchReplaysFromTheSeedTheGameDrew) {
    match.size = 7;
    GameSetUp();
    // The game logs the seed it drew.
    std::optional<int64_t> seed;
    for (const auto& line : log.lines)
        if (line.rfind("seed ", 0) == 0) seed = std::stoll(line.substr(5));
    ASSERT_TRUE(seed);
    RoomBoard server({7, *seed, false}, &layouts);
    EXPECT_EQ(server.Position(), GamePosition());
    PlayAlong(server, 12);
}

TEST_F(RoomBoardTest, RefusalsChangeNothing) {
    RoomBoard server({9, 70000, false}, nullptr);
    const std::string before = server.Position();
    const Move legal = server.AcceptedSwaps().front();
    struct Case {
        int32_t player;
        Move move;
        RoomBoard::Verdict verdict;
    };
    const Case cases[] = {
        {2, legal, RoomBoard::Verdict::NotOnTurn},
        {1, {0, 0, 9, 0}, RoomBoard::Verdict::OffBoard},
        {1, {-1, 0, 0, 0}, RoomBoard::Verdict::OffBoard},
        {1, {0, 0, 8, 8}, RoomBoard::Verdict::Refused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server.Play(c.player, c.move).verdict, c.verdict);
        EXPECT_EQ(server.Position(), before);
    }
    EXPECT_EQ(server.MovesPlayed(), 0);
    // The game's own wiring is untouched by the server's board.
    EXPECT_TRUE(board->IsLive());
}
