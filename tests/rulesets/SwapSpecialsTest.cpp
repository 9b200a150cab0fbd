// Rule set 1: the first explosion of a move that takes a swapped block turns
// that block into a random special of the mover instead of exploding it.
#include "tests/rulesets/RuleSetFixture.h"
#include "tests/support/FakeOutlets.h"

namespace turfswap::test {
namespace {

class SwapSpecialsTest : public RuleSetTest {
protected:
    void SetUp() override {
        RuleSetTest::SetUp();
        scratch.ruleSet = CustomRules::kSwapSpecials;
    }
    Grid scratch{Grid::Scratch{}};
};

TEST_F(SwapSpecialsTest, MovedBlockInARunOfThreeBecomesTheDrawnSpecialAndOnlyTheOthersExplode) {
    struct Case {
        int32_t draw;
        int32_t special;
    };
    for (const Case& c :
         {Case{0, kSpecialColorBlock}, Case{1, kSpecialSquareBomb}, Case{2, kSpecialLineBomb}}) {
        SCOPED_TRACE(c.draw);
        Draw(scratch, {
                          "2312",
                          "1131",
                      });
        scratch.custom1handled = false;
        random.ints = {c.draw};
        random.intDraws = 0;
        ASSERT_TRUE(scratch.DoesMoveProduceCombos(3, 0, 2, 0));
        scratch.ProcessBoardEvents(true, true, true);
        EXPECT_EQ(Colors(scratch), (Picture{
                                       "0012",
                                       "2313",
                                   }));
        const BlockData& special = scratch.Block(2, 0);
        EXPECT_EQ(special.specialType, c.special);
        EXPECT_EQ(special.blockOwner, 1);
        if (c.special == kSpecialLineBomb) {
            EXPECT_TRUE(special.isHorizontal);  // a sideways swap
        }
        // The special's tile is coloured for the mover like the exploded ones.
        EXPECT_EQ(Tiles(scratch), (Picture{
                                      "0000",
                                      "1110",
                                  }));
        EXPECT_EQ(random.intDraws, 1);
        EXPECT_TRUE(scratch.custom1handled);
    }
}

TEST_F(SwapSpecialsTest, BothSwappedBlocksInRunsBecomeSpecialsWithADrawEach) {
    Draw(scratch, {
                      "112",
                      "221",
                  });
    random.ints = {0, 2};
    ASSERT_TRUE(scratch.DoesMoveProduceCombos(2, 0, 2, 1));
    scratch.ProcessBoardEvents(true, true, true);
    EXPECT_EQ(random.intDraws, 2);
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "001",
                                   "002",
                               }));
    EXPECT_EQ(scratch.Block(2, 1).specialType, kSpecialColorBlock);
    EXPECT_EQ(scratch.Block(2, 0).specialType, kSpecialLineBomb);
    EXPECT_FALSE(scratch.Block(2, 0).isHorizontal);  // an up-down swap
}

TEST_F(SwapSpecialsTest, SwappedBlockThatFormedASpecialThroughItsCombosDoesNotQualify) {
    // The swap puts the 1 on the corner of an L: the combos make it a square bomb first.
    Draw(scratch, {
                      "2132",
                      "3123",
                      "2311",
                      "3123",
                  });
    ASSERT_TRUE(scratch.DoesMoveProduceCombos(1, 0, 1, 1));
    scratch.ProcessBoardEvents(true, true, true);
    EXPECT_EQ(random.intDraws, 0);
    EXPECT_EQ(scratch.Block(1, 1).specialType, kSpecialSquareBomb);
    EXPECT_TRUE(scratch.custom1handled);  // acted for this move, even with nothing to turn
}

TEST_F(SwapSpecialsTest, OtherRuleSetsAndLaterPassesOfTheSameMoveExplodeNormally) {
    Draw(scratch, {
                      "2312",
                      "1131",
                  });
    scratch.custom1handled = true;  // already acted in this move
    ASSERT_TRUE(scratch.DoesMoveProduceCombos(3, 0, 2, 0));
    scratch.ProcessBoardEvents(true, true, true);
    EXPECT_EQ(Colors(scratch), (Picture{
                                   "0002",
                                   "2313",
                               }));
    scratch.ruleSet = -1;
    scratch.custom1handled = false;
    Draw(scratch, {
                      "2312",
                      "1131",
                  });
    ASSERT_TRUE(scratch.DoesMoveProduceCombos(3, 0, 2, 0));
    scratch.ProcessBoardEvents(true, true, true);
    EXPECT_EQ(scratch.Block(2, 0).specialType, kSpecialNone);
    EXPECT_EQ(random.intDraws, 0);
}

// The live board: a free move of the same player gets the effect again.
TEST_F(SwapSpecialsTest, EveryMoveOfATurnGetsTheEffectAgain) {
    CountingMatch match;
    match.freeMoves = 3;
    Rewire([&](SceneParts& parts) { parts.match = &match; });
    board->SetUpBoard(7, 4242, 0);
    board->ruleSet = CustomRules::kSwapSpecials;
    for (int move = 0; move < 2; ++move) {
        SCOPED_TRACE(move);
        const auto swap = FirstAcceptedSwap(*board);
        ASSERT_TRUE(swap);
        const int before = random.intDraws;
        ASSERT_TRUE(board->MakeMove((*swap)[0], (*swap)[1], (*swap)[2], (*swap)[3]));
        EXPECT_EQ(board->turn, 1);  // the turn did not pass
        EXPECT_GT(random.intDraws, before);
        EXPECT_FALSE(board->custom1handled);  // cleared for the next move
    }
}

}  // namespace
}  // namespace turfswap::test
