// How one block moves and looks: falls follow the drop curve and squash while
// sideways moves are straight, a refilled block jumps up before it falls, a
// block turning special during the pop-in keeps its size, sprites follow the
// owner, and blast waves push outwards but never far.
#include "tests/view/ViewFixture.h"

#include "platform/engine/SpriteRenderer.h"
#include "view/BoardLook.h"
#include "view/ScreenEffects.h"

#include <algorithm>
#include <cmath>

namespace turfswap::test {
namespace {

const Picture kBoard{"12345", "23451", "34512", "45123", "51234"};

class BlockVisualTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartMatch(kBoard);
        view->SetSpawnAnims();
        Step(90);  // the pop-in is over
    }
    BlockVisual& At(int32_t x, int32_t y) {
        return *view->blockVisuals[static_cast<size_t>(Grid::Index(x, y))];
    }
    BlockData Record(int32_t x, int32_t y) const {
        BlockData record = board->Block(x, y);
        record.positionX = x;
        record.positionY = y;
        return record;
    }
};

TEST_F(BlockVisualTest, OnlyAClearlyDownwardMoveFallsWithTheDropCurveAndSquash) {
    BlockVisual& block = At(2, 2);
    const BlockCurves& curves = view->Look().curves;
    const Vec2 start{0, 1};
    struct Case {
        const char* move;
        Vec2 target;
        bool falls;
    };
    const Case cases[] = {
        {"down and sideways alike", {-1, 0}, false},
        {"sideways (a swap)", {1, 1}, false},
        {"down by less than 0.1 more than sideways", {0.05f, 0.86f}, false},
        {"down by more than 0.1 more than sideways", {0.05f, 0.8f}, true},
        {"straight down", {0, -1}, true},
    };
    for (const Case& c : cases) {
        block.lastPosition = start;
        block.targetPosition = c.target;
        view->visualTransition = 0.5f;
        block.AnimationUpdate(kFrame);
        const Vec2 straight = start + (c.target - start) * 0.5f;
        const Vec2 dropped = start + (c.target - start) * curves.dropCurve.Evaluate(0.5f);
        const Vec2 at = block.Object().position;
        const Vec2 expected = c.falls ? dropped : straight;
        EXPECT_NEAR(at.x, expected.x, 0.02f) << c.move;
        EXPECT_NEAR(at.y, expected.y, 0.02f) << c.move;
        const float squash = c.falls ? curves.dropSqueezeYCurve.Evaluate(0.5f) : 1;
        EXPECT_NEAR(block.Object().scale.y, block.defScale.y * (1 + block.scaleAdd) * squash, 1e-5f)
            << c.move;
    }
    EXPECT_NE(curves.dropCurve.Evaluate(0.5f), 0.5f);  // the two paths differ
}

TEST_F(BlockVisualTest, RefilledBlockJumpsUpBeforeItFallsOthersGoOnFromTheirTarget) {
    BlockVisual& block = At(1, 4);
    const Vec2 cell = BlockManager::CellPosition(1, 4, 0);
    const Vec2 raised = BlockManager::CellPosition(1, 4, 3);
    BlockData refilled = Record(1, 4);
    refilled.fallAmount = 3;
    block.SituationUpdated(refilled, raised);
    EXPECT_EQ(block.Object().position, raised);
    EXPECT_EQ(block.lastPosition, raised);
    EXPECT_EQ(block.targetPosition, cell);
    // The next record has no fall: the block goes on from its last target.
    const Vec2 next = BlockManager::CellPosition(2, 4, 0);
    block.SituationUpdated(Record(1, 4), next);
    EXPECT_EQ(block.lastPosition, cell);
    EXPECT_EQ(block.targetPosition, next);
    EXPECT_NEAR(raised.y - cell.y, 3 * Grid::viewLayout.gridStep, 1e-5f);  // full steps, not squeezed ones
}

TEST_F(BlockVisualTest, CleanedBlocksStartTheirNextMoveWhereTheyStand) {
    BlockVisual& dragged = At(1, 1);
    const Vec2 nudged = dragged.targetPosition + Vec2{0.2f, 0};
    dragged.Object().position = nudged;  // a block the player is dragging
    view->CleanBlocks();
    EXPECT_EQ(dragged.lastPosition, nudged);
    EXPECT_EQ(dragged.targetPosition, nudged);
    EXPECT_EQ(At(2, 2).lastPosition, At(2, 2).Object().position);
}

TEST_F(BlockVisualTest, TurningSpecialShrinksAfterThePopInButNotDuringIt) {
    BlockData special = Record(3, 3);
    special.specialType = kSpecialSquareBomb;
    special.blockOwner = 1;
    const Vec2 cell = BlockManager::CellPosition(3, 3, 0);

    BlockVisual& popping = At(3, 3);
    popping.spawnTime = 0.5f;
    popping.SituationUpdated(special, cell);
    EXPECT_EQ(popping.scaleAdd, 0);

    BlockVisual& settled = At(3, 2);
    BlockData other = Record(3, 2);
    other.specialType = kSpecialLineBomb;
    settled.SituationUpdated(other, BlockManager::CellPosition(3, 2, 0));
    EXPECT_FLOAT_EQ(settled.scaleAdd, -0.2f);
    // The new special shows the square bomb of its colour from the local player's set.
    EXPECT_EQ(popping.Sprite(), view->Look().p1.squareBomb[static_cast<size_t>(special.colorType - 1)]);
}

TEST_F(BlockVisualTest, SpecialSpritesFollowTheOwnerNotThePlayerNumber) {
    BlockVisual& block = At(0, 0);
    BlockData record = Record(0, 0);
    record.specialType = kSpecialLineBomb;
    record.isHorizontal = true;
    record.blockOwner = 2;
    const size_t colour = static_cast<size_t>(record.colorType - 1);
    block.SituationUpdated(record, BlockManager::CellPosition(0, 0, 0));
    EXPECT_EQ(block.Sprite(), view->Look().p2.lineBomb[colour + 5]);
    // Online, the second player owns it: their own special shows in the first set, mirrored board or not.
    manager->isOnline = true;
    room.inRoom = room.turnManager = true;
    room.master = false;
    view->FlipVisuals();
    block.SituationUpdated(record, BlockManager::CellPosition(0, 0, 0));
    EXPECT_EQ(manager->OwnPlayerType(), 2);
    EXPECT_EQ(block.Sprite(), view->Look().p1.lineBomb[colour + 5]);
}

TEST_F(BlockVisualTest, OpeningPopInStartsInTheMiddleAndReachesFullSize) {
    view->CleanViewObjects();
    StartMatch(kBoard);
    view->SetSpawnAnims();
    // The block nearest the view's origin starts first; the farthest corner waits longest.
    EXPECT_LT(At(0, 0).spawnTime, At(4, 4).spawnTime);
    EXPECT_LT(At(4, 4).spawnTime, At(2, 2).spawnTime);
    EXPECT_LT(At(2, 2).spawnTime, At(2, 3).spawnTime);
    Step(12);
    EXPECT_EQ(At(0, 0).Object().scale, (Vec2{0, 0}));
    EXPECT_GT(At(2, 3).Object().scale.x, 0);
    Step(90);
    for (auto& block : view->blockVisuals) {
        EXPECT_GE(block->spawnTime, 1);
        EXPECT_EQ(block->Object().scale, block->defScale);
    }
}

TEST_F(BlockVisualTest, IdleRiggedBlocksWobbleAndHintedBlocksBumpForAsLongAsTheHintShows) {
    BlockVisual& rigged = At(1, 1);
    BlockVisual& hinted = At(3, 3);
    BlockVisual& plain = At(2, 2);
    rigged.riggedToExplode = true;
    hinted.helperShake = true;
    float wobble = 0;
    int lateBumps = 0;
    for (int frame = 0; frame < 240; ++frame) {  // 4 s
        Step();
        wobble = std::max(wobble, std::fabs(rigged.Object().rotation));
        if (frame >= 180 && hinted.Object().scale.x > hinted.defScale.x * 1.05f) ++lateBumps;
        EXPECT_EQ(plain.Object().rotation, 0);
    }
    EXPECT_NEAR(wobble, 5, 0.2f);
    EXPECT_GT(lateBumps, 0) << "the bump repeats after the first seconds";
    EXPECT_EQ(plain.Object().position, plain.targetPosition);
    EXPECT_EQ(plain.Object().scale, plain.defScale);
}

TEST_F(BlockVisualTest, BurstingBlocksAndSpecialsAskForTheirEffectsAndTheEffectsGo) {
    ScreenEffects effects(*engine, *view);
    view->SetEffects(&effects);
    BlockData burst = Record(2, 2);
    burst.exploded = true;
    At(2, 2).SituationUpdated(burst, BlockManager::CellPosition(2, 2, 0));
    burst = Record(3, 3);
    burst.specialExploded = kSpecialSquareBomb;
    At(3, 3).SituationUpdated(burst, BlockManager::CellPosition(3, 3, 0));
    EXPECT_EQ(effects.Pieces(), 2u) << "a piece each, the special's besides its blast";
    EXPECT_EQ(effects.Live(), 3u);
    for (int frame = 0; frame < 600 && effects.Live() > 0; ++frame) Step();
    EXPECT_EQ(effects.Live(), 0u);
}

TEST_F(BlockVisualTest, BlastWavesPushAwayOnScreenAndNeverFarInTotal) {
    const Vec2 centre = At(2, 2).Object().WorldPosition();
    const Vec2 right = At(3, 2).Object().WorldPosition();
    view->BlastWave(centre);
    EXPECT_GT(At(3, 2).blastWavePush.x, 0);           // the right neighbour goes right
    EXPECT_LT(At(2, 1).blastWavePush.y, 0);           // the one below goes down
    EXPECT_EQ(At(2, 2).blastWavePush, (Vec2{0, 0}));  // the exploding block itself stays
    for (int i = 0; i < 5; ++i) view->BlastWave(centre);
    for (auto& block : view->blockVisuals) EXPECT_LE(block->blastWavePush.Length(), 0.08f + 1e-6f);
    Step(3);
    EXPECT_GT(At(3, 2).Object().WorldPosition().x, right.x + 0.01f);

    // On the mirrored board a push still moves the block away from the explosion on screen.
    for (auto& block : view->blockVisuals) block->blastWavePush = block->actualBlastPush = {};
    view->FlipVisuals();
    Step();
    const Vec2 before = At(3, 2).Object().WorldPosition();  // shown left of [2, 2]
    view->BlastWave(At(2, 2).Object().WorldPosition());
    Step(3);
    EXPECT_LT(before.x, At(2, 2).Object().WorldPosition().x);
    EXPECT_LT(At(3, 2).Object().WorldPosition().x, before.x - 0.01f);
}

}  // namespace
}  // namespace turfswap::test
