// Newly coloured tiles fill in: from the centre when they were grey, wiped in
// from every neighbour that already shows the player's colour otherwise, and
// not at all when no neighbour does; the fill runs in the second half of the
// transition and goes with it. Tiles shown at the end of a turn ease instead
// of jumping.
#include "tests/view/ViewFixture.h"

#include "platform/engine/SpriteRenderer.h"

#include <map>
#include <set>

namespace turfswap::test {
namespace {

const Picture kColors{"1234", "2341", "1121", "3412"};
const Picture kBefore{"0122", "1220", "1200", "0000"};
// Player 1 colours [0, 0] (grey before), [1, 2] (player 2's, beside two of player 1's)
// and [2, 2] (player 2's, beside none of player 1's).
const Picture kAfter{"0122", "1330", "1200", "3000"};

class TileFillTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartMatch(kColors, {}, kBefore);
        queue->AddStateToQueue(*board);
        Draw(*board, kColors, {}, kAfter);
        queue->AddStateToQueue(*board);
        view->UpdateTileVisuals(false);
    }
    // The fills by the cell of their tile.
    std::map<std::pair<int32_t, int32_t>, std::set<int32_t>> Fills() const {
        std::map<std::pair<int32_t, int32_t>, std::set<int32_t>> out;
        for (const TileOverlay& fill : view->tileAnims)
            for (int32_t x = 0; x < Grid::width; ++x)
                for (int32_t y = 0; y < Grid::heigth; ++y)
                    if (&view->tileRenderers[static_cast<size_t>(Grid::Index(x, y))]->Owner() ==
                        fill.Object().Parent())
                        out[{x, y}].insert(fill.Kind());
        return out;
    }
    const TileOverlay& FillOf(int32_t kind) const {
        for (const TileOverlay& fill : view->tileAnims)
            if (fill.Kind() == kind) return fill;
        throw std::logic_error("no fill of that kind");
    }
};

TEST_F(TileFillTest, GreyTilesGrowFromTheCentreOthersWipeInFromTheirPlayersNeighbours) {
    using Fill = std::set<int32_t>;
    const auto fills = Fills();
    EXPECT_EQ(fills.size(), 2u);  // [2, 2] has no neighbour of player 1: no fill
    EXPECT_EQ(fills.at({0, 0}), (Fill{TileOverlay::kCentre}));
    EXPECT_EQ(fills.at({1, 2}), (Fill{TileOverlay::kFromAbove, TileOverlay::kFromLeft}));
    for (const TileOverlay& fill : view->tileAnims)
        EXPECT_EQ(fill.Object().Get<SpriteRenderer>()->color, view->teamColors[1]);
    // The tiles themselves keep their colour until the step is locked in.
    EXPECT_EQ(view->tileRenderers[static_cast<size_t>(Grid::Index(1, 2))]->color, view->teamColors[2]);
}

TEST_F(TileFillTest, FillsRunInTheSecondHalfOfTheTransitionAndGoWithIt) {
    const float half = view->tileHalf;
    const SceneObject& centre = FillOf(TileOverlay::kCentre).Object();
    const SceneObject& above = FillOf(TileOverlay::kFromAbove).Object();
    const SceneObject& left = FillOf(TileOverlay::kFromLeft).Object();
    const Vec2 full{2 * half / centre.size.x, 2 * half / centre.size.y};
    EXPECT_EQ(centre.scale, (Vec2{0, 0}));  // shown at once, at zero size
    view->visualTransition = 0.4f;
    view->UpdateTileAnims();
    EXPECT_EQ(centre.scale, (Vec2{0, 0}));
    EXPECT_NEAR(above.position.y, half, 1e-5f);  // at the edge it comes in from
    view->visualTransition = 0.75f;
    view->UpdateTileAnims();
    EXPECT_NEAR(centre.scale.x, 0.5f * full.x, 1e-5f);
    EXPECT_NEAR(above.position.y, 0.5f * half, 1e-5f);
    EXPECT_NEAR(above.scale.y, 0.5f * full.y, 1e-5f);
    EXPECT_NEAR(above.scale.x, full.x, 1e-5f);
    EXPECT_NEAR(left.position.x, -0.5f * half, 1e-5f);
    EXPECT_NEAR(left.scale.x, 0.5f * full.x, 1e-5f);
    // When the transition ends, the fills go; the locked state shows the colour on the tile.
    board->LockInNewAreas();
    queue->AddStateToQueue(*board);
    view->visualTransition = 0;
    for (int frame = 0; frame < 200 && queue->queueLenght() == 3; ++frame) Step();
    EXPECT_EQ(queue->queueLenght(), 1);
    EXPECT_TRUE(view->tileAnims.empty());
    EXPECT_EQ(view->tileRenderers[static_cast<size_t>(Grid::Index(1, 2))]->color, view->teamColors[1]);
}

TEST_F(TileFillTest, TilesShownAtTheEndOfATurnEaseInsteadOfJumping) {
    queue->Clear();
    view->CleanAnimTiles();
    Draw(*board, kColors, {}, kBefore);
    view->UpdateTileVisuals(false);
    board->Tile(3, 0) = 1;
    SpriteRenderer& tile = *view->tileRenderers[static_cast<size_t>(Grid::Index(3, 0))];
    const Color grey = tile.color;
    view->LinkVisualsToCurrentState(true);
    EXPECT_EQ(tile.color, grey);
    Step(2);
    EXPECT_NE(tile.color, grey);
    EXPECT_GT(tile.color.b, grey.b);
    Step(120);
    EXPECT_NEAR(tile.color.b, view->teamColors[1].b, 0.01f);
}

}  // namespace
}  // namespace turfswap::test
