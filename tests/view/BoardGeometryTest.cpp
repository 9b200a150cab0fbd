// Where the board sits and how big it is drawn: the 9:16 cap, the sprites'
// scale per board width, a tall board's cells, the cell past the right edge, and the mirrored view
// of the second online player.
#include "tests/view/ViewFixture.h"

#include "platform/engine/SpriteRenderer.h"

namespace turfswap::test {
namespace {

const Picture kNine(9, "123451234");
const Picture kEight(8, "12345123");

class BoardGeometryTest : public ViewTest {};

TEST_F(BoardGeometryTest, BoardWidthFollowsTheScreenUpToNineBySixteen) {
    struct Case {
        int width, height;
        float minWidth;
        float expected;  // the board's world width
    };
    const float margins = 2 * BlockManager::distanceBetweenSides;
    const Case cases[] = {
        {540, 960, 5.625f, 10 * 0.5625f - margins},    // 9:16
        {960, 960, 5.625f, 10 * 0.5625f - margins},    // wider: as at 9:16
        {1080, 1080, 0, 10 * 0.5625f - margins},       // wider, no width kept: still capped
        {540, 1170, 0, 10 * 540.0f / 1170 - margins},  // narrower: the visible width less the margins
    };
    for (const Case& c : cases) {
        engine->Resize(c.width, c.height);
        engine->GetCamera().minWidth = c.minWidth;
        view->CleanViewObjects();
        StartMatch(kNine);
        EXPECT_NEAR(Grid::viewLayout.gridWorldWidth, c.expected, 1e-4f) << c.width << "x" << c.height;
        EXPECT_NEAR(Grid::viewLayout.gridStep, c.expected / 9 + BlockManager::distanceBetweenBlocks, 1e-5f);
    }
}

// A board taller than wide would run off the screen at the width's cells: it
// takes the cells of a square board of its height, and stands as tall as it.
TEST_F(BoardGeometryTest, ATallBoardTakesTheCellsOfASquareBoardOfItsHeight) {
    StartMatch(kEight);
    const float squareWidth = Grid::viewLayout.gridWorldWidth, squareStep = Grid::viewLayout.gridStep;
    view->CleanViewObjects();
    StartMatch(Picture(8, "123451"));
    ASSERT_EQ(Grid::width, 6);
    ASSERT_EQ(Grid::heigth, 8);
    EXPECT_NEAR(Grid::viewLayout.gridWorldWidth, squareWidth * 6 / 8, 1e-5f);
    EXPECT_NEAR(Grid::viewLayout.gridStep, squareStep, 1e-5f);
    // Wider than tall keeps the full width.
    view->CleanViewObjects();
    StartMatch(Picture(6, "12345123"));
    EXPECT_NEAR(Grid::viewLayout.gridWorldWidth, squareWidth, 1e-5f);
}

TEST_F(BoardGeometryTest, SpritesShrinkAsTheBoardGrowsAndTilesAreSqueezed) {
    for (const auto& [picture, columns] : {std::pair{kNine, 9}, std::pair{kEight, 8}}) {
        view->CleanViewObjects();
        StartMatch(picture);
        const float w = Grid::viewLayout.gridWorldWidth;
        const float m = w / BlockManager::kDesignWidth * 9 / static_cast<float>(columns);
        EXPECT_NEAR(view->scaleMultiplier, m, 1e-5f) << columns;
        ASSERT_EQ(view->blockVisuals.size(), static_cast<size_t>(columns * columns));
        ASSERT_EQ(view->tileRenderers.size(), static_cast<size_t>(columns * columns));
        const SceneObject& tile = view->tileRenderers.front()->Owner();
        EXPECT_NEAR(tile.scale.x, m, 1e-5f);
        EXPECT_NEAR(tile.scale.y, m * BlockManager::kSqueeze, 1e-5f);
        EXPECT_NEAR(view->blockVisuals.front()->defScale.x, m, 1e-5f);
        // The side offset of the width, scaled with the board.
        EXPECT_NEAR(Grid::viewLayout.sideOffset, 0.27f * w / BlockManager::kDesignWidth, 1e-5f);
        EXPECT_EQ(tile.Parent()->name, BlockManager::kTileParentName);
    }
}

TEST_F(BoardGeometryTest, BuildingAgainReplacesTheViewEvenMirrored) {
    StartMatch(kNine);
    view->FlipVisuals();
    StartMatch(kEight);
    Step();
    EXPECT_FALSE(view->flipped);
    EXPECT_GT(view->ViewObject().scale.x, 0);
    EXPECT_EQ(view->ViewObject().Children().size(), 64u);
    const SceneObject& mask = *view->ViewObject().Parent();
    int tileParents = 0;
    for (auto& child : mask.Children()) tileParents += child->name == BlockManager::kTileParentName ? 1 : 0;
    EXPECT_EQ(tileParents, 1);
    EXPECT_GT(view->tileParent->scale.x, 0);
}

TEST_F(BoardGeometryTest, PointsMapToCellsAndPastTheRightEdgeToTheWidth) {
    StartMatch(kNine);
    const float step = Grid::viewLayout.gridStep;
    const Vec2 last = Shown(8, 4);
    EXPECT_EQ(Grid::GetGridCoordinates({last.x + 0.45f * step, last.y, 0}, false), (Cell{8, 4}));
    // Just past the last column: the width itself, which no move accepts.
    EXPECT_EQ(Grid::GetGridCoordinates({last.x + 0.55f * step, last.y, 0}, false), (Cell{9, 4}));
    const Vec2 top = Shown(3, 8);
    EXPECT_EQ(Grid::GetGridCoordinates({top.x, top.y + 0.6f * step * BlockManager::kSqueeze, 0}, false),
              (Cell{3, 9}));
}

TEST_F(BoardGeometryTest, MirroredViewShowsTheMirrorCellAndExchangesTheColours) {
    StartMatch(kNine, {},
               {"111000000", "111000000", "111000000", "000000000", "000000000", "000000000", "000000222",
                "000000222", "000000222"});
    view->FlipVisuals();
    view->LinkVisualsToCurrentState(false);
    for (int32_t x = 0; x < 9; ++x) {
        const Vec2 at = Shown(x, 2);  // where the mirrored view shows column x
        EXPECT_EQ(Grid::GetGridCoordinates({at.x, at.y, 0}, false), (Cell{x, 2})) << x;
        // Read without the mirror, the same point is the mirror cell.
        EXPECT_EQ(Grid::GetGridCoordinates({at.x, at.y, 0}, true), (Cell{8 - x, 2})) << x;
    }
    const BoardLook& look = view->Look();
    EXPECT_EQ(view->tileRenderers[static_cast<size_t>(Grid::Index(0, 8))]->color, look.teamColors[2]);
    EXPECT_EQ(view->tileRenderers[static_cast<size_t>(Grid::Index(8, 0))]->color, look.teamColors[1]);
    EXPECT_EQ(view->tileRenderers[static_cast<size_t>(Grid::Index(4, 4))]->color, look.teamColors[0]);
    // The blocks' own sprites stay unmirrored on the mirrored board.
    EXPECT_LT(view->blockVisuals.front()->defScale.x, 0);
    EXPECT_LT(view->ViewObject().scale.x, 0);
    view->ResetFlip();
    EXPECT_FALSE(Grid::viewLayout.flipped);
    EXPECT_GT(view->ViewObject().scale.x, 0);
    EXPECT_EQ(view->teamColors[1], look.teamColors[1]);
}

}  // namespace
}  // namespace turfswap::test
