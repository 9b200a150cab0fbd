// The board's effects on screen: pieces fly into the special their combo
// formed or are thrown when it is gone, a special's pieces wait out the
// board's pause and fly slower, flyers hold the counters until they land and
// bump them, the laser's beams shoot out and their backs follow, the shake
// builds up and settles, and after a whole move every effect has gone with
// its objects.
#include "tests/view/ViewFixture.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "view/ScreenEffects.h"

#include <cmath>
#include <memory>

namespace turfswap::test {
namespace {

// Each row is the one above shifted by one colour, so every colour stands once in each row and
// once in each column: no run exists at the start, and each colour has exactly five cells.
const Picture kBoard{"12345", "23451", "34512", "45123", "51234"};

// Counts the object itself and all its descendants: a leaf gives 1, a parent with two leaves gives
// 3.
size_t CountObjects(const SceneObject& object) {
    size_t count = 1;
    for (const auto& child : object.Children()) count += CountObjects(*child);
    return count;
}

// Puts a real ScreenEffects on the fixture's view, so a test can spawn single effects by hand or
// let a playback spawn them.
class EffectsTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        effects = std::make_unique<ScreenEffects>(*engine, *view);
        view->SetEffects(effects.get());
    }
    void TearDown() override {
        // The effects were built on the engine and the view, so they go before the base class
        // takes those down.
        effects.reset();
        ViewTest::TearDown();
    }
    void StartBoard() {
        StartMatch(kBoard);
        view->SetSpawnAnims();
        Step(90);  // the pop-in is over
    }
    BlockVisual& At(int32_t x, int32_t y) {
        return *view->blockVisuals[static_cast<size_t>(Grid::Index(x, y))];
    }
    // Counts from the scene's root rather than from the view's own object, so an object left
    // elsewhere in the scene is noticed too.
    size_t SceneObjects() { return CountObjects(engine->SceneOf(view->ViewObject())->Root()); }
    // Runs frames until every effect has gone (at most `limit`); returns the frames run.
    int RunOut(int limit = 2000) {
        int frames = 0;
        // Waits for the queue as well, since a playback can have no live effect at one moment and
        // spawn more at the next. Reaching the limit is no failure here; the callers check the
        // counts afterwards.
        while ((effects->Live() > 0 || queue->queueExists()) && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<ScreenEffects> effects;
};

TEST_F(EffectsTest, AWholeCascadeSpawnsEffectsAndLeavesNoObjectBehind) {
    StartSeededMatch(9, 7);
    Step(90);
    int moves = 0;
    size_t mostLive = 0;
    int32_t mostStates = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::vector<Move> swaps = board->AcceptedSwaps();
        if (swaps.empty()) break;
        // Taken anew for each move, after the one before has settled, so a difference afterwards
        // belongs to this move alone.
        const size_t before = SceneObjects();
        // The longest cascade shows the most: the last swap the rules list reaches highest.
        if (!manager->MakeMove(swaps.back())) break;
        ++moves;
        // Read before the first step, while the queue still holds the whole playback.
        mostStates = std::max(mostStates, queue->queueLenght());
        int frames = 0;
        // The same wait as RunOut, written out here to sample the live effects after every frame.
        while ((effects->Live() > 0 || queue->queueExists()) && frames < 3000) {
            Step();
            ++frames;
            mostLive = std::max(mostLive, effects->Live());
        }
        ASSERT_EQ(effects->Live(), 0u) << "move " << moves;
        Step(2);  // destroyed objects are freed at the end of a frame
        EXPECT_EQ(SceneObjects(), before) << "move " << moves << ", " << mostStates << " states";
        // A count left above zero would go on holding its counter back with no flyer in the air.
        EXPECT_EQ(view->tileFlyers + view->ownTileFlyers + view->enemyTileFlyers, 0);
        EXPECT_EQ(effects->BlockFlyers(), 0);
    }
    // Both breaks above leave this short of 4, so a run that stopped early cannot pass.
    EXPECT_EQ(moves, 4);
    // A swap without combo already queues 4 states, so 6 asks for a move that went on beyond that.
    EXPECT_GE(mostStates, 6) << "a long cascade among them";
    EXPECT_GT(mostLive, 3u) << "the moves showed pieces, flashes and flyers";
    EXPECT_FALSE(screen.bumps.empty()) << "tile flyers landed on the counters";
}

// Both cases send the same piece to the same target and differ only in the target's specialType.
// With 0 the piece behaves as if it had been given no target.
TEST_F(EffectsTest, APieceFliesIntoItsSpecialAndIsThrownOnceTheSpecialIsGone) {
    StartBoard();
    BlockVisual& source = At(1, 1);
    BlockVisual& special = At(3, 3);
    const Vec2 start = source.Object().WorldPosition();
    struct Case {
        const char* name;
        int32_t targetSpecial;
        bool flies;
    };
    for (const Case& c : {Case{"target still special", kSpecialSquareBomb, true},
                          Case{"target no longer special", 0, false}}) {
        special.specialType = c.targetSpecial;
        // Cleared so that the value read after the arrival comes from this piece's bump.
        special.scaleAdd = 0;
        effects->SpawnExplosion(source, source.Sprite(), &special, false);
        // RunOut ends the piece, so everything read through this reference has to come before that
        // call.
        const ExplodeEffect& piece = *effects->PieceList().back();
        // Ten frames is early enough to catch a thrown piece still rising; later it falls, and the
        // check for upward movement would no longer hold.
        Step(10);
        const Vec2 at = piece.Object().WorldPosition();
        const Vec2 towards = special.Object().WorldPosition() - start;
        const Vec2 moved = at - start;
        if (c.flies) {
            // The dot product is positive when the piece moved less than a right angle away from
            // the special's direction. With the special at (2, 2) from the start, a move of (0.5,
            // 0.5) gives 2, and a fall of (0, -1) gives -2.
            EXPECT_GT(moved.x * towards.x + moved.y * towards.y, 0) << c.name;
            EXPECT_EQ(piece.Object().rotation, 0) << c.name;
            RunOut();
            EXPECT_GT(special.scaleAdd, 0.2f) << c.name << ": the special is bumped on arrival";
        } else {
            EXPECT_GT(moved.y, 0) << c.name << ": thrown up";
            EXPECT_NE(piece.Object().rotation, 0) << c.name << ": and spinning";
            RunOut();
        }
        EXPECT_EQ(effects->Pieces(), 0u) << c.name;
    }
}

TEST_F(EffectsTest, AThrownPieceGoesOnceItHasFallenOutOfSight) {
    StartBoard();
    // Without a target the piece is thrown at once.
    effects->SpawnExplosion(At(2, 2), At(2, 2).Sprite(), nullptr, false);
    const float bottom = engine->GetCamera().ViewportToWorld({0, 0}).y;
    float lowest = 0;
    int frames = 0;
    while (effects->Pieces() > 0 && frames < 1000) {
        // Read before the step, because the piece may be gone after it; the value ends as the last
        // height seen.
        lowest = effects->PieceList()[0]->Object().WorldPosition().y;
        Step();
        ++frames;
    }
    // The piece's time runs at explAnimSpeed, so its life in seconds is kLife / explAnimSpeed, and
    // dividing by kFrame turns that into frames. A life of 3 at speed 1.5 would be 2 s, or about
    // 120 frames at 60 a second.
    const int life = static_cast<int>(ExplodeEffect::kLife / view->Look().explAnimSpeed / kFrame);
    EXPECT_LT(frames, life) << "gone before its time is up";
    EXPECT_LT(lowest, bottom) << "but only below the screen";
}

TEST_F(EffectsTest, ASpecialsPiecesWaitOutTheBoardsPauseThenFlySlower) {
    StartBoard();
    effects->SpawnExplosion(At(1, 1), At(1, 1).Sprite(), nullptr, true);
    effects->SpawnExplosion(At(2, 2), At(2, 2).Sprite(), nullptr, false);
    const ExplodeEffect& big = *effects->PieceList()[0];
    const ExplodeEffect& plain = *effects->PieceList()[1];
    const Vec2 frozenAt = big.Object().WorldPosition();
    // The pause holds every piece, the plain one included; the two differ in pace only once it is
    // lifted.
    view->specialExplosionWait = 1;  // the pause's first part
    ASSERT_TRUE(view->pauseExpAnims());
    Step(5);
    EXPECT_EQ(big.explodeTime, 0);
    EXPECT_EQ(plain.explodeTime, 0);
    EXPECT_EQ(big.Object().WorldPosition(), frozenAt);
    EXPECT_FALSE(big.spawnedFlash) << "not even the flash yet";
    view->specialExplosionWait = -1;
    Step(5);
    EXPECT_GT(plain.explodeTime, 0);
    // Both times started from 0, so their ratio is the ratio of their paces: while the plain piece
    // counts 5 steps' worth, the big one counts 3.
    EXPECT_NEAR(big.explodeTime / plain.explodeTime, 0.6f, 1e-4f);
    EXPECT_TRUE(big.spawnedFlash);
    EXPECT_NE(big.Object().WorldPosition(), frozenAt);
}

TEST_F(EffectsTest, FlyersHoldTheirCountersUntilTheyLandAndBumpThem) {
    StartBoard();
    BlockVisual& block = At(2, 2);
    effects->SpawnFlyer(block, block.Sprite(), BoardEffects::kBlockFlyer);
    effects->SpawnFlyer(block, block.Sprite(), BoardEffects::kGreyTileFlyer);
    effects->SpawnFlyer(block, block.Sprite(), BoardEffects::kPlayer1TileFlyer);
    effects->SpawnFlyer(block, block.Sprite(), BoardEffects::kPlayer2TileFlyer);
    effects->SpawnFlyer(block, block.Sprite(), BoardEffects::kPlayer2TileFlyer);
    // Block flyers are counted by the effects themselves, tile flyers by the view in three
    // separate counts.
    EXPECT_EQ(effects->BlockFlyers(), 1);
    EXPECT_EQ(view->tileFlyers, 1);
    EXPECT_EQ(view->ownTileFlyers, 1);
    EXPECT_EQ(view->enemyTileFlyers, 2);
    EXPECT_TRUE(screen.bumps.empty());
    Step(30);
    EXPECT_EQ(effects->Flyers().size(), 5u) << "still in the air after half a second";
    RunOut();
    EXPECT_EQ(effects->BlockFlyers(), 0);
    EXPECT_EQ(view->tileFlyers + view->ownTileFlyers + view->enemyTileFlyers, 0);
    // The order of landing is not part of the check, so the names are sorted first; there is one
    // bump for each of the five flyers.
    std::sort(screen.bumps.begin(), screen.bumps.end());
    EXPECT_EQ(screen.bumps, (std::vector<std::string>{"counter", "counter", "other", "other", "own"}));
}

TEST_F(EffectsTest, FlyersEndOnTheirCountersAndClearingTheViewDropsThem) {
    StartBoard();
    effects->SpawnFlyer(At(0, 0), At(0, 0).Sprite(), BoardEffects::kPlayer1TileFlyer);
    effects->SpawnFlyer(At(0, 0), At(0, 0).Sprite(), BoardEffects::kPlayer2TileFlyer);
    const Flyer& own = *effects->Flyers()[0];
    const Flyer& other = *effects->Flyers()[1];
    EXPECT_LT(own.endPos.x, other.endPos.x) << "the local player's count is on the left";
    EXPECT_GT(own.endPos.y, view->boardExtent[1]) << "above the board";
    // Kept to show that two flyers were really in the air, so the zero afterwards means they were
    // dropped. Their counts must be released too, although neither flyer landed.
    const size_t before = effects->Live();
    view->CleanViewObjects();
    EXPECT_EQ(before, 2u);
    EXPECT_EQ(effects->Live(), 0u);
    EXPECT_EQ(view->ownTileFlyers + view->enemyTileFlyers, 0);
}

TEST_F(EffectsTest, ShakeZeroOnlyPicksANewNoiseStartAndAShakeSettlesBack) {
    StartBoard();
    Shaker& shaker = effects->GetShaker();
    // The shake moves this object, two levels above the view's own, so the view is carried along
    // with it.
    SceneObject& world = *view->ViewObject().Parent()->Parent();
    const Vec2 rest = world.position;
    const Vec2 noise = shaker.startPoint;
    effects->Shake(0);
    EXPECT_NE(shaker.startPoint, noise);
    EXPECT_EQ(shaker.shakeTime, 0);
    Step(3);
    EXPECT_EQ(world.position, rest);
    EXPECT_EQ(world.scale, (Vec2{1, 1}));

    effects->Shake(3);
    EXPECT_NEAR(shaker.shakeTime, 0.96f, 1e-5f);
    Step(2);
    EXPECT_NE(world.position, rest);
    EXPECT_GE(world.scale.x, 1);
    // Two seconds of frames let the shake run out; position and scale must both come back, or
    // repeated shakes would leave the board displaced.
    Step(120);
    EXPECT_EQ(world.position, rest);
    EXPECT_EQ(world.scale, (Vec2{1, 1}));
}

TEST_F(EffectsTest, TheLasersBeamsShootOutToEveryBlockOfItsColourAndTheirBacksFollow) {
    StartBoard();
    queue->AddStateToQueue(*board);  // the laser goes off only during a playback
    const Vec2 from = At(2, 2).Object().WorldPosition();
    effects->SpawnFiveLaser(from, 1);
    ASSERT_EQ(effects->Lasers(), 1u);
    const LaserEffect& laser = *effects->LaserShots()[0];
    EXPECT_EQ(laser.targetPositions.size(), 5u) << "one of each colour on every row";
    // The state was queued just to let the laser go off; with it cleared, the steps below run the
    // effect without a playback.
    queue->Clear();
    while (!laser.singlesSpawned) Step();
    ASSERT_EQ(laser.singles.size(), 5u);
    // The beam is stretched through its scale, so its drawn length is scale times size, with the
    // sign dropped.
    auto length = [](const SceneObject& beam) { return std::fabs(beam.scale.x * beam.size.x); };
    float lastLength = 0;
    while (laser.animTime < 0.5f) {
        Step();
        // The last step can cross the halfway point, say from 0.49 to 0.51, where the back may
        // already be following and the beam need not be longer than before.
        if (laser.animTime > 0.5f) break;
        EXPECT_GT(length(*laser.singles[0]), lastLength) << "the head runs out";
        lastLength = length(*laser.singles[0]);
    }
    while (laser.animTime < 1) Step();
    // Beam i belongs to target i, so each is checked against its own cell.
    for (size_t i = 0; i < laser.singles.size(); ++i) {
        const SceneObject& beam = *laser.singles[i];
        EXPECT_NEAR(length(beam), 0, 1e-4f) << "the back has caught up";
        const Vec2 end = beam.WorldPosition();
        EXPECT_NEAR(end.x, laser.targetPositions[i].x, 1e-3f);
        EXPECT_NEAR(end.y, laser.targetPositions[i].y, 1e-3f);
    }
    RunOut();
    EXPECT_EQ(effects->Lasers(), 0u);
}

TEST_F(EffectsTest, TheFlashWaveStartsTopLeftOnTheLocalTurnAndBottomLeftOtherwise) {
    StartBoard();
    for (const int32_t turn : {1, 2}) {
        board->turn = turn;
        effects->FlashBlocks();
        // Read straight after FlashBlocks, before any frame changes the values. The wave's first
        // block gets 1 and blocks reached later get more, so a larger value means a later flash.
        const float topLeft = At(0, Grid::heigth - 1).whiteFlash;
        const float bottomLeft = At(0, 0).whiteFlash;
        if (turn == view->OwnPlayer()) {
            EXPECT_NEAR(topLeft, 1, 1e-4f);
            EXPECT_GT(bottomLeft, topLeft);
        } else {
            EXPECT_NEAR(bottomLeft, 1, 1e-4f);
            EXPECT_GT(topLeft, bottomLeft);
        }
        EXPECT_GT(At(Grid::width - 1, 0).whiteFlash, bottomLeft) << "later to the right";
    }
}

}  // namespace
}  // namespace turfswap::test
