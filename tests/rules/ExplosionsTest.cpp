#include "tests/support/BoardTest.h"

namespace turfswap::test {
namespace {

// Explosions on a scratch board: no refill, so the pictures stay exact.
class ExplosionsTest : public BoardTest {
protected:
    Grid scratch{Grid::Scratch{}};
    // A move position that lies in no combo of the pictures below.
    void NoMoveNearby() { scratch.startPos = scratch.endPos = {Grid::width - 1, Grid::heigth - 1}; }
};

TEST_F(ExplosionsTest, RunOfFiveFormsAColourBlockOnTheSwappedCell) {
    Draw(scratch, {
                      "23132",
                      "11211",
                      "32323",
                  });
    ASSERT_TRUE(scratch.DoesMoveProduceCombos(2, 1, 2, 2));
    const CascadeResult result = scratch.ProcessBoardEvents(true, true, true);
    EXPECT_EQ(result, (CascadeResult{1, 1, 0}));
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "00200",
                                   "23132",
                                   "32323",
                               }));
    const BlockData& special = scratch.Block(2, 1);
    EXPECT_EQ(special.specialType, kSpecialColorBlock);
    EXPECT_EQ(special.blockOwner, 1);
    EXPECT_EQ(Tiles(scratch), (Picture{
                                  "00000",
                                  "11111",
                                  "00000",
                              }));
}

TEST_F(ExplosionsTest, RunOfFourFromASidewaysSwapFormsARowBomb) {
    Draw(scratch, {
                      "23232",
                      "11121",
                  });
    ASSERT_TRUE(scratch.DoesMoveProduceCombos(3, 0, 4, 0));
    scratch.ProcessBoardEvents(true, true, true);
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "00032",
                                   "23212",
                               }));
    const BlockData& bomb = scratch.Block(3, 0);
    EXPECT_EQ(bomb.specialType, kSpecialLineBomb);
    EXPECT_TRUE(bomb.isHorizontal);

    // The same run from an up-down swap makes a column bomb.
    Draw(scratch, {
                      "23212",
                      "11132",
                  });
    ASSERT_TRUE(scratch.DoesMoveProduceCombos(3, 0, 3, 1));
    scratch.ProcessBoardEvents(true, true, true);
    EXPECT_EQ(scratch.Block(3, 0).specialType, kSpecialLineBomb);
    EXPECT_FALSE(scratch.Block(3, 0).isHorizontal);
}

TEST_F(ExplosionsTest, LShapeFormsASquareBombOnTheFirstRunsFormingCell) {
    Draw(scratch, {
                      "2323",
                      "1112",
                      "2313",
                      "3212",
                  });
    NoMoveNearby();
    EXPECT_TRUE(scratch.ExplodeCombos(true, true));
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "2323",
                                   "1002",
                                   "2303",
                                   "3202",
                               }));
    EXPECT_EQ(scratch.Block(0, 2).specialType, kSpecialSquareBomb);  // not the corner [2, 2]
    EXPECT_EQ(scratch.Block(1, 2).formedSpecial, &scratch.Block(0, 2));
    EXPECT_EQ(scratch.Block(0, 2).formedSpecial, nullptr);
    EXPECT_EQ(scratch.Tile(0, 2), 3);  // the forming cell's tile is coloured too
}

TEST_F(ExplosionsTest, SeparateRunsOfThreeFormNothing) {
    Draw(scratch, {
                      "2323232",
                      "1112111",
                  });
    NoMoveNearby();
    scratch.ExplodeCombos(true, true);
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "2323232",
                                   "0002000",
                               }));
    for (int32_t x = 0; x < Grid::width; ++x) EXPECT_EQ(scratch.Block(x, 0).specialType, 0);
}

TEST_F(ExplosionsTest, SpecialOnTheFormingCellPassesToTheNextCandidate) {
    Draw(scratch,
         {
             "23231",
             "32321",
             "11111",
         },
         {
             ".....",
             ".....",
             "V....",
         });
    scratch.startPos = scratch.endPos = {2, 2};
    scratch.ExplodeCombos(true, true);
    // No colour block on [0, 0] (already a special); the square bomb takes the
    // vertical run's cell, and the column bomb fired up column 0.
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "03230",
                                   "02320",
                                   "00001",
                               }));
    EXPECT_EQ(scratch.Block(4, 0).specialType, kSpecialSquareBomb);
    EXPECT_EQ(scratch.Block(0, 0).specialExploded, kSpecialLineBomb);
}

TEST_F(ExplosionsTest, OpponentSpecialExplodesWithoutFiring) {
    Draw(scratch,
         {
             "2323",
             "3232",
             "1112",
         },
         {
             "....",
             "....",
             ".H.s",
         });
    scratch.ExplodeCombos(false, true);
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "2323",
                                   "3232",
                                   "0000",
                               }));
    EXPECT_EQ(scratch.Block(3, 0).specialExploded, 0);
    EXPECT_EQ(scratch.Block(1, 0).specialExploded, kSpecialLineBomb);
}

TEST_F(ExplosionsTest, ColouringNeedsGreyOrOwnGroundNextToIt) {
    const Picture colors{
        "23232",
        "11123",
    };
    const Picture tiles{
        "10000",
        "22000",
    };
    Draw(scratch, colors, {}, tiles);
    scratch.ExplodeCombos(false, true);
    // Grey is taken freely, the opponent's tile only next to locked own ground;
    // a tile taken in this step does not help its neighbour.
    EXPECT_EQ(Tiles(scratch), (Picture{
                                  "10000",
                                  "32300",
                              }));
    EXPECT_TRUE(scratch.Block(2, 0).tileFlyer);
    EXPECT_FALSE(scratch.Block(0, 0).tileFlyer);
    scratch.LockInNewAreas();
    EXPECT_EQ(Tiles(scratch), (Picture{
                                  "10000",
                                  "12100",
                              }));

    Draw(scratch, colors, {}, tiles);
    scratch.ExplodeCombos(false, false);
    EXPECT_EQ(Tiles(scratch), tiles);
}

TEST_F(ExplosionsTest, ColourBlockChainsIntoOwnSpecials) {
    Draw(scratch,
         {
             "2131",
             "3242",
             "1113",
         },
         {
             ".c.V",
             "....",
             "C...",
         });
    scratch.ExplodeCombos(false, true);
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "2030",
                                   "3240",
                                   "0000",
                               }));
    EXPECT_EQ(scratch.Block(1, 2).specialExploded, 0);                 // the opponent's did not fire
    EXPECT_EQ(scratch.Block(3, 2).specialExploded, kSpecialLineBomb);  // the own one fired next pass
}

TEST_F(ExplosionsTest, SpecialTargets) {
    Draw(scratch, {
                      "123",
                      "312",
                      "231",
                  });
    EXPECT_EQ(scratch.GetSquareExplosionTargets(0, 0), (std::vector<Cell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(scratch.GetLineExplosionTargets(1, 2, true), (std::vector<Cell>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(scratch.GetLineExplosionTargets(1, 2, false), (std::vector<Cell>{{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(scratch.GetColorExplosionTargets(3), (std::vector<Cell>{{0, 1}, {1, 0}, {2, 2}}));
}

TEST_F(ExplosionsTest, StandAloneSquareExplosion) {
    Draw(scratch,
         {
             "1234",
             "2341",
             "3412",
         },
         {},
         {
             "0000",
             "0220",
             "0000",
         });
    scratch.SquareExplosion(1, 1, true);
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "0004",
                                   "0001",
                                   "0002",
                               }));
    EXPECT_TRUE(scratch.Block(0, 0).explodedBySpecial);
    EXPECT_FALSE(scratch.Block(3, 0).exploded);
    // Grey tiles are taken; the opponent's are not, with no own ground beside them.
    EXPECT_EQ(Tiles(scratch), (Picture{
                                  "3330",
                                  "3220",
                                  "3330",
                              }));
}

TEST_F(ExplosionsTest, ClusterTakesOnlyRunsTouchingItsHead) {
    // The bottom run and the run rising from its end make an L; the run of
    // four beside the L's top touches only the L's upright, so it is a
    // cluster of its own and makes its own bomb.
    Draw(scratch, {
                      "234123",
                      "345134",
                      "234125",
                      "451142",
                      "521453",
                      "111234",
                  });
    NoMoveNearby();
    EXPECT_EQ(
        scratch.GetExplodingCombos(),
        (std::vector<Combo>{{0, 0, 3, kHorizontal, 1}, {2, 0, 3, kVertical, 1}, {3, 2, 4, kVertical, 1}}));
    scratch.ExplodeCombos(true, true);
    EXPECT_EQ(scratch.Block(0, 0).specialType, kSpecialSquareBomb);
    const BlockData& bomb = scratch.Block(3, 2);
    EXPECT_EQ(bomb.specialType, kSpecialLineBomb);
    EXPECT_FALSE(bomb.isHorizontal);  // the move was no sideways swap
    EXPECT_EQ(bomb.colorType, 1);
}

TEST_F(ExplosionsTest, LineBombOrientationFollowsTheMoveNotTheRun) {
    const Picture colors{
        "23234",
        "32325",
        "11112",
    };
    struct Case {
        Cell start, end;
        bool horizontal;
    };
    for (const Case& c : {Case{{3, 2}, {4, 2}, true}, Case{{4, 2}, {4, 1}, false}}) {
        Draw(scratch, colors);
        scratch.startPos = c.start;
        scratch.endPos = c.end;
        scratch.ExplodeCombos(true, true);
        // The move's cells lie outside the run, so the bomb forms on its first cell.
        ASSERT_EQ(scratch.Block(0, 0).specialType, kSpecialLineBomb);
        EXPECT_EQ(scratch.Block(0, 0).isHorizontal, c.horizontal);
    }
}

TEST_F(ExplosionsTest, FormingCellRemovalAndItsTileFlags) {
    Draw(scratch,
         {
             "1234",
             "2341",
         },
         {},
         {
             "3102",
             "0000",
         });
    scratch.turn = 1;
    ExplodeLists lists;
    lists[0] = {{0, 1}, {2, 0}, {0, 1}};
    lists[2] = {{0, 1}};
    scratch.RemoveFromExplodables(lists, 0, 1);
    EXPECT_EQ(lists[0], (std::vector<Cell>{{2, 0}}));
    EXPECT_TRUE(lists[2].empty());
    // A tile this player took earlier in the step stays 3, but the flag is set.
    EXPECT_EQ(scratch.Tile(0, 1), 3);
    EXPECT_TRUE(scratch.Block(0, 1).tileFlyer1);
    EXPECT_FALSE(scratch.Block(0, 1).tileFlyer);
    // Grey: taken, with both flags.
    scratch.RemoveFromExplodables(lists, 2, 1);
    EXPECT_EQ(scratch.Tile(2, 1), 3);
    EXPECT_TRUE(scratch.Block(2, 1).tileFlyer && scratch.Block(2, 1).tileFlyer1);
    // Own locked tile: unchanged, no flags.
    scratch.RemoveFromExplodables(lists, 1, 1);
    EXPECT_EQ(scratch.Tile(1, 1), 1);
    EXPECT_FALSE(scratch.Block(1, 1).tileFlyer1);
    // The opponent's tile with no locked own tile beside it: unchanged, no flags.
    scratch.RemoveFromExplodables(lists, 3, 1);
    EXPECT_EQ(scratch.Tile(3, 1), 2);
    EXPECT_FALSE(scratch.Block(3, 1).tileFlyer1);
}

TEST_F(ExplosionsTest, DiagonalGroundCountsOnlySideways) {
    Draw(scratch, {"12", "21"}, {}, {"10", "02"});
    scratch.turn = 1;
    EXPECT_FALSE(scratch.AreaColorCheck(1, 0, false));
    EXPECT_TRUE(scratch.AreaColorCheck(1, 0, true));
    EXPECT_TRUE(scratch.AreaColorCheck(0, 0, false));
}

}  // namespace
}  // namespace turfswap::test
