// The state queue between the board and its playback: which entries count as
// before and current, what makes two states duplicates, deep copies, the live
// board standing in for an empty queue, and the special explosions a state shows.
#include "view/VisualQueue.h"

#include "tests/support/BoardTest.h"
#include "tests/support/RecordingLog.h"

#include <functional>

namespace turfswap::test {
namespace {

// The fixture adds a small drawn board and a log to BoardTest; each test makes its own queue, so
// no recorded state passes from one test to another.
class VisualQueueTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Rows are drawn top first, so cell [0, 0] is the bottom left one, with colour 2 and grey
        // tile 0. Two tiles are owned: [0, 1] by player 1 and [1, 1] by player 2.
        Draw(*board, {"123", "312", "231"}, {}, {"000", "120", "000"});
    }
    RecordingLog log;
};

TEST_F(VisualQueueTest, EdgeCases) {
    // A case gets an empty queue and the live board, and returns true when the behaviour named in
    // edge holds.
    struct Case {
        const char* edge;
        std::function<bool(VisualQueue&, Grid&)> holds;
    };
    const Case cases[] = {
        {"one state is both the before and the current state",
         [](VisualQueue& q, Grid& g) {
             q.AddStateToQueue(g);
             // Equal addresses show that one entry plays both roles; an address other than the
             // live tiles' shows that the entry is a copy.
             return &q.GetVisualStateTiles() == &q.GetBeforeVisualStateTiles() &&
                    &q.GetVisualStateTiles() != &g.tileTypes;
         }},
        {"with two or more states the current one is entry 1",
         [](VisualQueue& q, Grid& g) {
             q.AddStateToQueue(g);
             g.Tile(0, 0) = 2;
             q.AddStateToQueue(g);
             q.AddStateToQueue(g);
             // Index 0 is cell [0, 0]. It was 0 when entry 0 was taken and 2 from then on, so the
             // two reads tell the entries apart.
             return q.GetBeforeVisualStateTiles()[0] == 0 && q.GetVisualStateTiles()[0] == 2;
         }},
        {"states that differ only in tiles, falls and flags are duplicates",
         [](VisualQueue& q, Grid& g) {
             q.AddStateToQueue(g);
             // These edits leave every colorType alone, which is what the next case changes to end
             // the match.
             g.Tile(1, 1) = 4;
             g.Block(1, 1).fallAmount = 2;
             g.Block(2, 0).exploded = g.Block(2, 0).movedBlock = true;
             g.Block(0, 2).specialExploded = 3;
             q.AddStateToQueue(g);
             return q.CheckIfDuplicate();
         }},
        {"a changed colour is no duplicate, nor is a single state",
         [](VisualQueue& q, Grid& g) {
             q.AddStateToQueue(g);
             const bool single = q.CheckIfDuplicate();
             g.Block(2, 2).colorType = 5;
             q.AddStateToQueue(g);
             return !single && !q.CheckIfDuplicate();
         }},
        {"a snapshot keeps its values after the live board changes",
         [](VisualQueue& q, Grid& g) {
             q.AddStateToQueue(g);
             g.Block(0, 0).colorType = 5;
             g.Tile(0, 0) = 1;
             // The snapshot still reads colour 2 and tile 0, although the live cell now holds 5
             // and 1.
             return q.GetVisualStateBlocks().At(0, 0).colorType == 2 && q.GetVisualStateTiles()[0] == 0;
         }},
        {"an empty queue reads and writes the live board itself",
         [](VisualQueue& q, Grid& g) {
             StateBlocks live = q.GetVisualStateBlocks();
             live.At(1, 2).colorType = 4;
             q.GetVisualStateTiles()[Grid::Index(2, 2)] = 2;
             // Both writes went through the queue's accessors, yet the grid shows them, so without
             // entries the accessors hand out references and not copies.
             return live.IsLive() && g.Block(1, 2).colorType == 4 && g.Tile(2, 2) == 2 &&
                    &q.GetBeforeVisualStateTiles() == &g.tileTypes;
         }},
        {"special values of 5 or more are no special explosion",
         [](VisualQueue& q, Grid& g) {
             g.Block(0, 0).specialExploded = 5;
             g.Block(1, 1).specialExploded = 7;
             q.AddStateToQueue(g);
             return q.DoesCurrentStateHaveSpecialExplosions() == 0;
         }},
        {"the smallest special value wins (1 over 3), and 4 still counts",
         [](VisualQueue& q, Grid& g) {
             g.Block(0, 0).specialExploded = 3;
             g.Block(2, 1).specialExploded = 1;
             q.AddStateToQueue(g);
             const bool one = q.DoesCurrentStateHaveSpecialExplosions() == 1;
             q.Clear();
             g.Block(2, 1).specialExploded = 4;
             g.Block(0, 0).specialExploded = 6;
             q.AddStateToQueue(g);
             // In the second half 6 is ignored and 4 is the only value left that counts.
             return one && q.DoesCurrentStateHaveSpecialExplosions() == 4;
         }},
        {"removing past the end changes nothing; removing entry 0 drops both halves",
         [](VisualQueue& q, Grid& g) {
             q.AddStateToQueue(g);
             g.Tile(0, 0) = 2;
             q.AddStateToQueue(g);
             // Two states have the indices 0 and 1, so 2 is the first index past the end.
             q.RemoveState(2);
             const bool kept = q.queueLenght() == 2;
             q.RemoveState(0);
             return kept && q.queueLenght() == 1 && q.GetBeforeVisualStateTiles()[0] == 2;
         }},
        {"fresh tiles count for their player; falling blocks are the explosion count",
         [](VisualQueue& q, Grid& g) {
             g.Tile(0, 0) = 3;
             g.Tile(2, 2) = 4;
             g.Block(0, 2).fallAmount = 1;
             g.Block(1, 2).fallAmount = 2;
             q.AddStateToQueue(g);
             const std::array<float, 2> share = q.GetVisualDominance();
             // Tiles 3 and 4 join the owned 1 and 2, which leaves five of the nine cells grey and
             // gives each player 2/9. The fall amounts 1 and 2 add up to 3, but the count is 2
             // because it counts blocks, not distance.
             return q.GetTileTypeCounts() == TileCount{2, 2, 5} && q.GetExplosionCount() == 2 &&
                    q.CheckIfDroppingState() && share[0] == 2.0f / 9 && share[1] == 2.0f / 9;
         }},
        {"a combo cell points at the copy of the special it formed",
         [](VisualQueue& q, Grid& g) {
             g.Block(0, 0).formedSpecial = &g.Block(1, 0);
             q.AddStateToQueue(g);
             StateBlocks state = q.GetVisualStateBlocks();
             // The live pointer has to be redirected within the copy, or the state would follow
             // later changes of the live board.
             return state.At(0, 0).formedSpecial == &state.At(1, 0) && state.At(1, 0).id == g.Block(1, 0).id;
         }},
    };
    for (const Case& c : cases) {
        // The cases write to the shared board, so it is drawn again and paired with a new queue
        // before each one.
        Draw(*board, {"123", "312", "231"}, {}, {"000", "120", "000"});
        VisualQueue queue(*board, log);
        EXPECT_TRUE(c.holds(queue, *board)) << c.edge;
    }
}

TEST_F(VisualQueueTest, DiagnosticsListEveryStateColumnByColumn) {
    VisualQueue queue(*board, log);
    queue.AddStateToQueue(*board);
    // Only the second state gets this colour, so its first column reads 531 where the first
    // state's reads 231.
    board->Block(0, 0).colorType = 5;
    queue.AddStateToQueue(*board);
    queue.PrintColorTypes();
    queue.PrintColorState();
    // This must be an ASSERT: the lines below index the log and need both entries to exist.
    ASSERT_EQ(log.lines.size(), 2u);
    // Columns bottom row first: column 0 reads 2, 3, 1 upwards.
    EXPECT_EQ(log.lines[0], "231\n312\n123\n----\n531\n312\n123\n----\n");
    EXPECT_EQ(log.lines[1], "1\n010\n020\n000\n----");
}

}  // namespace
}  // namespace turfswap::test
