/*
 * Checks the board's own state: ids, colours, tile counts, copies, its printed form and its place
 * in the world. The size and the view layout are static members of Grid, shared by live and
 * scratch boards alike, so a test sets the size before it creates blocks, and the two tests that
 * read the layout put the default back. Pictures are written with the top row first, so their last
 * line is y = 0.
 */
#include "rules/Services.h"
#include "tests/support/BoardTest.h"
#include "tests/support/RecordingLog.h"

#include <set>

namespace turfswap::test {
namespace {

class GridTest : public BoardTest {};

TEST_F(GridTest, BlockIdsAreDistinctOnEveryShape) {
    // Wide, tall and square shapes are needed because the ids step by the height. Stepping by the
    // width would still work on 9 x 9, but on 3 x 5 the cells (0, 3) and (1, 0) would both get 3.
    const std::vector<std::pair<int32_t, int32_t>> shapes{{5, 3}, {3, 5}, {9, 9}, {6, 8}};
    for (auto [w, h] : shapes) {
        Grid::width = w;
        Grid::heigth = h;
        board->CreateBlocks();
        std::set<int32_t> ids;
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = 0; y < h; ++y) {
                ids.insert(board->Block(x, y).id);
                EXPECT_EQ(board->Block(x, y).id, y + h * x);
                EXPECT_EQ(board->Block(x, y).positionX, x);
                EXPECT_EQ(board->Block(x, y).positionY, y);
            }
        EXPECT_EQ(ids.size(), static_cast<size_t>(w * h)) << w << "x" << h;
    }
}

TEST_F(GridTest, TutorialBoardDrawsLikeARandomOne) {
    class Table final : public BoardTutorial {
        int32_t BlockColor(int32_t x, int32_t y) override { return 1 + (x + y) % 3; }
    } table;
    Grid::width = 5;
    Grid::heigth = 3;
    board->CreateBlocks();
    const std::string randomState = generator->GetStateAsString();
    // Both runs must start from the same seed for their end states to be comparable.
    generator->SetSeed(12345);
    Rewire([&](SceneParts& parts) { parts.tutorial = &table; });
    board->tutorial = true;
    board->CreateBlocks();
    // Equal states mean that the tutorial board uses up as many random numbers as a random one
    // although its colours come from the table, so later draws stay in step.
    EXPECT_EQ(generator->GetStateAsString(), randomState);
    EXPECT_EQ(board->Block(1, 1).colorType, 3);
}

TEST_F(GridTest, SetUpLeavesAQuietBoard) {
    for (int32_t size : {6, 8, 9}) {
        board->SetUpBoard(size, 12345 + size, 0);
        EXPECT_EQ(Grid::width, size);
        EXPECT_EQ(board->turn, 1);
        EXPECT_TRUE(board->emptysExist);
        EXPECT_FALSE(board->CheckIfCombosExist());
        // Zero although every tile is grey and emptysExist is true, so this count is not about
        // grey tiles.
        EXPECT_EQ(board->EmptyCount(), 0);
        EXPECT_EQ(board->DarkCount(), size * size);  // no layout library: all grey
        for (int32_t x = 0; x < size; ++x)
            for (int32_t y = 0; y < size; ++y) EXPECT_EQ(board->Block(x, y).specialType, 0);
    }
}

TEST_F(GridTest, TileCountsIncludeFreshTilesAndSkipOddValues) {
    Draw(*board,
         {
             "111",
             "111",
         },
         {},
         {
             "034",
             "129",
         });
    // Values 1 and 3 count for the first player and 2 and 4 for the second, giving two each. The
    // single 0 is grey, and the 9 falls into no group.
    EXPECT_EQ(board->GetRealTileCount(), (TileCount{2, 2, 1}));
    EXPECT_EQ(board->DarkCount(), 1);
    EXPECT_TRUE(board->HasEmptys());
    const auto dominance = board->GetRealDominance();
    // Two of five counted tiles: grey is part of the total, the odd value is not.
    EXPECT_FLOAT_EQ(dominance[0], 0.4f);
    EXPECT_FLOAT_EQ(dominance[1], 0.4f);

    Grid scratch{Grid::Scratch{}};
    // A scratch board that was never filled has no tiles to count and reports zeros.
    EXPECT_EQ(scratch.GetRealTileCount(), (TileCount{0, 0, 0}));
}

TEST_F(GridTest, CopyTakesStateButNotMoveFields) {
    Draw(*board,
         {
             "123",
             "312",
             "231",
         },
         {
             ".S.",
             "...",
             "..v",
         },
         {
             "012",
             "000",
             "120",
         });
    board->turn = 2;
    board->emptysExist = false;
    BlockData& source = board->Block(1, 2);
    // Points into the source board's own blocks, which makes it visible below whether a copy keeps
    // the pointer or redirects it.
    board->Block(0, 0).formedSpecial = &source;
    board->adventureIndex = 4;

    Grid scratch{Grid::Scratch{}};
    EXPECT_FALSE(scratch.IsLive());
    scratch.CopyStateFromGrid(*board);
    EXPECT_EQ(scratch.turn, 2);
    EXPECT_FALSE(scratch.emptysExist);
    EXPECT_EQ(scratch.adventureIndex, -1);
    EXPECT_EQ(Colors(scratch), Colors(*board));
    EXPECT_EQ(Tiles(scratch), Tiles(*board));
    EXPECT_EQ(scratch.Block(2, 0).GetAsString(), board->Block(2, 0).GetAsString());
    // A copy taken while a special forms still points at the source board's record.
    EXPECT_EQ(scratch.Block(0, 0).formedSpecial, &source);
    // The copy is its own: changing it leaves the source alone.
    scratch.Block(0, 0).colorType = 5;
    EXPECT_EQ(board->Block(0, 0).colorType, 2);

    // A scratch board left from another board size gets fresh arrays.
    Draw(*board, {
                     "1234",
                     "2341",
                     "3412",
                     "4123",
                 });
    // Drawing the larger picture changed the shared size to 4 x 4 while the scratch board still
    // held arrays for nine cells.
    scratch.CopyStateFromGrid(*board);
    EXPECT_EQ(Colors(scratch), Colors(*board));
}

TEST_F(GridTest, PrintStatusAndUnevenBoardError) {
    RecordingLog log;
    Rewire([&](SceneParts& parts) { parts.log = &log; });
    Draw(*board,
         {
             "12",
             "34",
             "51",
         },
         {},
         {
             "01",
             "20",
             "00",
         });
    board->PrintStatus();
    // Each line is one column read from the bottom up, colours first and tiles second. Column 0
    // holds 5, 3, 1 with tiles 0, 2, 0, hence "531  020".
    EXPECT_EQ(log.lines, (std::vector<std::string>{"531  020", "142  001"}));
    board->InitTiles(0);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"Width and height not the same"}));
}

TEST_F(GridTest, SetUpPlacesTheBoardForItsSize) {
    struct Case {
        int32_t size;
        bool tutorial;
        int32_t width, height;
        float sideOffset;
    };
    // Size 5 has no offset of its own and gets the same 0.27 as size 9. The tutorial case ignores
    // the requested 9 and builds 5 x 3.
    for (const Case& c :
         {Case{9, false, 9, 9, 0.27f}, Case{8, false, 8, 8, 0.31f}, Case{7, false, 7, 7, 0.36f},
          Case{6, false, 6, 6, 0.43f}, Case{5, false, 5, 5, 0.27f}, Case{9, true, 5, 3, 0.53f}}) {
        board->tutorial = c.tutorial;
        board->SetUpBoard(c.size, 4242, 0);
        EXPECT_EQ(Grid::width, c.width) << c.size << (c.tutorial ? " tutorial" : "");
        EXPECT_EQ(Grid::heigth, c.height) << c.size;
        EXPECT_FLOAT_EQ(Grid::viewLayout.sideOffset, c.sideOffset) << c.size;
        EXPECT_TRUE(board->HasArrays());
    }
    board->tutorial = false;
    Grid::viewLayout = GridViewLayout{};
}

TEST_F(GridTest, WorldCoordinatesRoundTrip) {
    Grid::width = Grid::heigth = 9;
    Grid::viewLayout = GridViewLayout{};
    const WorldPoint point = Grid::GetGridWorldPosition(3, 5, 0);
    // The position of a cell must lead back to that cell, so touches and drawing agree.
    EXPECT_EQ(Grid::GetGridCoordinates(point, false), (Cell{3, 5}));
    // Far outside: clamped to 0..width and 0..height, both ends included.
    EXPECT_EQ(Grid::GetGridCoordinates({100, -100, 0}, false), (Cell{9, 0}));
    Grid::viewLayout.flipped = true;
    // The mirrored board shows column 3 where the plain one shows column 5.
    EXPECT_EQ(Grid::GetGridCoordinates(point, false), (Cell{5, 5}));
    const WorldPoint shown = Grid::GetGridWorldPosition(3, 5, 0);
    EXPECT_EQ(Grid::GetGridCoordinates({-shown.x, shown.y, 0}, false), (Cell{3, 5}));
    // Passing true leaves out the mirroring: the same point reads as column 3 here, but as 8 - 3 =
    // 5 above.
    EXPECT_EQ(Grid::GetGridCoordinates(point, true), (Cell{3, 5}));
    Grid::viewLayout = GridViewLayout{};
}

}  // namespace
}  // namespace turfswap::test
