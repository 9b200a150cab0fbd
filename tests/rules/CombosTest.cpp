/*
 * Checks how runs of equal colour are found and which swaps the rules accept. A Combo lists its
 * start column, start row, length, direction and colour, and the expected lists also fix the order
 * in which runs are reported. Whose turn it is matters, since an opponent's special breaks a run
 * that its owner could use. An accepted trial swap stays on an ordinary board but is taken back on
 * a tutorial board, so tests that go on after one either redraw or rely on that.
 */
#include "tests/support/BoardTest.h"

namespace turfswap::test {
namespace {

class CombosTest : public BoardTest {};

TEST_F(CombosTest, SeparateRunsAndLongRuns) {
    Draw(*board, {
                     "12121",
                     "33321",
                     "21212",
                     "11111",
                 });
    const std::vector<Combo> combos = board->GetExplodingCombos();
    // The run of five is one combo; the run of three in another row is recorded too.
    EXPECT_EQ(combos, (std::vector<Combo>{{0, 0, 5, kHorizontal, 1}, {0, 2, 3, kHorizontal, 3}}));
}

TEST_F(CombosTest, CrossingRunsAreBothRecorded) {
    Draw(*board, {
                     "2323",
                     "2132",
                     "1112",
                 });
    // Column 1 holds only two 1s from the bottom up, so the row is the single run. In the next
    // board column 0 holds three, and the corner cell (0, 0) belongs to both runs.
    EXPECT_EQ(board->GetExplodingCombos(), (std::vector<Combo>{{0, 0, 3, kHorizontal, 1}}));
    Draw(*board, {
                     "1323",
                     "1232",
                     "1112",
                 });
    EXPECT_EQ(board->GetExplodingCombos(),
              (std::vector<Combo>{{0, 0, 3, kHorizontal, 1}, {0, 0, 3, kVertical, 1}}));
}

TEST_F(CombosTest, OpponentSpecialBreaksRunsUntilItsOwnerMoves) {
    Draw(*board,
         {
             "232",
             "111",
         },
         {
             "...",
             ".s.",
         });
    board->turn = 1;
    EXPECT_FALSE(board->CheckIfCombosExist());
    EXPECT_TRUE(board->GetExplodingCombos().empty());
    EXPECT_EQ(board->IsACombo(1, 0, "right"), 1);  // an opponent's special as start gives 1
    // The count stops before the special in column 1, so only the start cell is counted.
    EXPECT_EQ(board->IsACombo(0, 0, "right"), 1);

    board->turn = 2;
    // The turn must already be the owner's. The whole run is then marked, plain blocks included,
    // while the row above stays unmarked.
    board->RigSpecials();
    for (int32_t x = 0; x < 3; ++x) EXPECT_TRUE(board->Block(x, 0).riggedToExplode);
    EXPECT_FALSE(board->Block(0, 1).riggedToExplode);
    // While a marked run stands, combos exist for its owner.
    EXPECT_TRUE(board->CheckIfCombosExist());
}

TEST_F(CombosTest, OpponentSpecialSplitsARowOfSeven) {
    Draw(*board,
         {
             "2323232",
             "1111111",
         },
         {
             ".......",
             "...h...",
         });
    // The special in column 3 leaves columns 0 to 2 and 4 to 6, each just long enough for a run of
    // its own.
    EXPECT_EQ(board->GetExplodingCombos(),
              (std::vector<Combo>{{0, 0, 3, kHorizontal, 1}, {4, 0, 3, kHorizontal, 1}}));
}

TEST_F(CombosTest, IsAComboDirectionsAndEdges) {
    Draw(*board, {
                     "101",
                     "121",
                     "111",
                 });
    EXPECT_EQ(board->IsACombo(0, 0, "right"), 3);
    EXPECT_EQ(board->IsACombo(0, 0, "down"), 3);  // "down" goes towards the top row
    EXPECT_EQ(board->IsACombo(0, 0, "left"), 0);
    // A start on the edge it would have to cross gives 0, not the 1 that an opponent's special
    // gives.
    EXPECT_EQ(board->IsACombo(2, 0, "right"), 0);  // last column
    EXPECT_EQ(board->IsACombo(0, 2, "down"), 0);   // top row
    EXPECT_EQ(board->IsACombo(1, 2, "right"), 0);  // empty start cell
}

TEST_F(CombosTest, MoveLegality) {
    // IsMoveLegal is static and needs only the board size, so no blocks are drawn.
    Grid::width = Grid::heigth = 7;
    EXPECT_TRUE(Grid::IsMoveLegal(0, 3, 6, 3));  // far apart in one row is legal
    EXPECT_TRUE(Grid::IsMoveLegal(2, 2, 2, 2));
    EXPECT_FALSE(Grid::IsMoveLegal(0, 0, 1, 1));
    EXPECT_FALSE(Grid::IsMoveLegal(-1, 0, 0, 0));
    EXPECT_FALSE(Grid::IsMoveLegal(6, 0, 7, 0));  // width itself is off the board
    EXPECT_FALSE(Grid::IsMoveLegal(0, 7, 0, 6));
}

// With true as the last argument the combos must share a cell; with false, side-by-side cells are
// enough. The reference row covers columns 0 to 2 of row 0.
TEST_F(CombosTest, TouchTests) {
    const Combo row{0, 0, 3, kHorizontal, 1};
    EXPECT_TRUE(Grid::DoesCombosTouch(row, {2, 0, 3, kVertical, 1}, true));
    EXPECT_FALSE(Grid::DoesCombosTouch(row, {0, 1, 3, kHorizontal, 1}, true));
    EXPECT_TRUE(Grid::DoesCombosTouch(row, {0, 1, 3, kHorizontal, 1}, false));
    EXPECT_TRUE(Grid::DoesCombosTouch(row, {3, 0, 3, kHorizontal, 1}, false));
    EXPECT_FALSE(Grid::DoesCombosTouch(row, {3, 1, 3, kHorizontal, 1}, false));  // diagonal only
    EXPECT_FALSE(Grid::DoesCombosTouch({0, 0, 0, kHorizontal, 1}, row, false));
    // Overlap is enough here: columns 1 to 3 share two cells with columns 0 to 2. Direction and
    // colour must match as well, as the next two checks show.
    EXPECT_TRUE(Grid::CheckIfComboExists({1, 0, 3, kHorizontal, 1}, {row}));
    EXPECT_FALSE(Grid::CheckIfComboExists({1, 0, 3, kVertical, 1}, {row}));
    EXPECT_FALSE(Grid::CheckIfComboExists({1, 0, 3, kHorizontal, 2}, {row}));
}

TEST_F(CombosTest, DoubleSpecialSwapNeedsOwnSpecials) {
    const Picture colors{
        "123",
        "231",
    };
    Draw(*board, colors,
         {
             "...",
             "HS.",
         });
    board->turn = 1;
    // The bottom row becomes 3 2 1 and the columns are only two high, so no run can explain the
    // acceptance; the pair of own specials does.
    EXPECT_TRUE(board->DoesMoveProduceCombos(0, 0, 1, 0));
    EXPECT_EQ(board->Block(0, 0).specialType, kSpecialSquareBomb);  // the swap stays in place
    // startType points at the cell where the line bomb now lies, while startPos keeps the cell the
    // move started from.
    EXPECT_EQ(board->startType, &board->Block(1, 0));
    EXPECT_EQ(board->startPos, (Cell{0, 0}));
    EXPECT_FALSE(board->Block(0, 0).riggedToExplode);  // trying does not mark the specials

    // Drawn again because the accepted swap is still on the board. The square bomb now belongs to
    // player 2, so the pair no longer counts.
    Draw(*board, colors,
         {
             "...",
             "Hs.",
         });
    EXPECT_FALSE(board->DoesMoveProduceCombos(0, 0, 1, 0));
    EXPECT_EQ(board->Block(0, 0).specialType, kSpecialLineBomb);  // refused: swapped back
}

TEST_F(CombosTest, SameCellTwiceIsNoDoubleSpecialSwap) {
    // Naming one cell twice swaps nothing, so an own special there is no
    // double-special swap: the move needs a combo already on the board.
    const Picture colors{
        "123",
        "231",
    };
    const Picture specials{
        "...",
        "HS.",
    };
    board->turn = 1;
    Draw(*board, colors, specials);
    // IsMoveLegal accepts equal cells, so the refusal has to come from the search for combos.
    EXPECT_FALSE(board->DoesMoveProduceCombos(1, 0, 1, 0));
    EXPECT_FALSE(board->MakeMove(1, 0, 1, 0));
    EXPECT_FALSE(board->Block(1, 0).riggedToExplode);
    EXPECT_EQ(Colors(*board), colors);
    EXPECT_EQ(board->Block(1, 0).specialType, kSpecialSquareBomb);
    EXPECT_EQ(board->turn, 1);
}

TEST_F(CombosTest, TrialOnTheTutorialBoardChangesNothing) {
    Draw(*board, {
                     "2131",
                     "1213",
                 });
    board->tutorial = true;
    const Picture before = Colors(*board);
    // The swap makes the bottom row 1 1 1 3 and is accepted, yet the picture must stay the same.
    // The second trial gives 2 1 1 3 and is refused.
    EXPECT_TRUE(board->DoesMoveProduceCombos(1, 1, 1, 0));
    EXPECT_EQ(Colors(*board), before);
    EXPECT_FALSE(board->DoesMoveProduceCombos(0, 0, 1, 0));
    EXPECT_EQ(Colors(*board), before);
}

TEST_F(CombosTest, TutorialSeventhMoveMustTouchTheSecondRow) {
    struct Counter final : BoardTutorial {
        int32_t moves = 0;
        int32_t MovesMade() override { return moves; }
    } counter;
    Rewire([&](SceneParts& parts) { parts.tutorial = &counter; });
    Draw(*board, {
                     "2324",
                     "3234",
                     "4545",
                     "5454",
                 });
    board->tutorial = true;
    const Picture before = Colors(*board);
    struct Case {
        int32_t moves;
        Move move;
        bool accepted;
    };
    // Only the counter value 7 limits the moves, and then to those touching row 1.
    for (const Case& c : {Case{6, {1, 3, 1, 2}, true}, Case{7, {1, 3, 1, 2}, false},
                          Case{8, {1, 3, 1, 2}, true}, Case{7, {1, 1, 1, 0}, true}}) {
        counter.moves = c.moves;
        EXPECT_EQ(board->DoesMoveProduceCombos(c.move[0], c.move[1], c.move[2], c.move[3]), c.accepted)
            << "counter " << c.moves << ", move from row " << c.move[1];
        // Each case needs the starting picture again, since the board is drawn only once.
        EXPECT_EQ(Colors(*board), before);
    }
}

}  // namespace
}  // namespace turfswap::test
