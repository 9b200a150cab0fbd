// The fitting of the match screen around the board: the lower region at a
// tenth of the screen height and the upper region from the board's top edge up
// whatever the shape, the background sized to the tiles, the mask's edge just
// above them; the side objects' screen-shape factor and their easing towards
// the base of the side whose turn is shown.
#include "tests/view/ViewFixture.h"

#include "platform/engine/DataError.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/SpriteRenderer.h"
#include "view/ScaleToResolution.h"
#include "view/UIScaler.h"

namespace turfswap::test {
namespace {

const Picture kNine(9, "123451234");

class ScreenScalingTest : public ViewTest {
protected:
    UIScaler& Scaler() { return view->Scaler(); }
    float PixelY(const SceneObject& object) { return Pixel(object.WorldPosition()).y; }
};

TEST_F(ScreenScalingTest, TheLowerRegionSitsAtATenthOfTheScreenHeightWhateverItsShape) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{180, 320}, {180, 420}, {411, 960}, {320, 240}, {400, 200}};
    for (const Case& c : cases) {
        engine->Resize(c.width, c.height);
        view->CleanViewObjects();
        StartMatch(kNine);
        Step();
        const Camera& camera = engine->GetCamera();
        EXPECT_NEAR(PixelY(*Scaler().botUiAnchor), 0.9f * c.height, 0.5f) << c.width << "x" << c.height;
        // The upper region starts at the board's top edge and reaches the screen's top.
        const float top = camera.WorldToViewport({0, Scaler().BoardTopY()}).y;
        EXPECT_NEAR(Scaler().topUiAnchor->rect->anchorMin.y, top, 1e-4f);
        EXPECT_GT(top, 0.1f);
        EXPECT_LT(top, 1.0f) << "the board's top edge is off the screen at " << c.width << "x" << c.height;
        EXPECT_EQ(Scaler().topUiAnchor->rect->anchorMax.y, 1.0f);
        EXPECT_EQ(Scaler().topUiAnchor->rect->sizeDelta.y, 0.0f);
    }
}

TEST_F(ScreenScalingTest, TheBackgroundCoversTheTilesAndTheMaskStandsJustAboveThem) {
    StartMatch(kNine);
    Step();
    const SceneObject& background = *Scaler().gridBg;
    const Vec2 size{background.size.x * background.scale.x, background.size.y * background.scale.y};
    const std::array<float, 2> extent = Scaler().BoardExtent();
    EXPECT_NEAR(size.y, extent[1] - extent[0], 1e-4f);
    for (SpriteRenderer* tile : view->tileRenderers) {
        const Vec2 p = tile->Owner().WorldPosition();
        EXPECT_LT(std::abs(p.x - background.position.x), size.x / 2) << tile->Owner().name;
        EXPECT_LT(p.y, extent[1]);
        EXPECT_GT(p.y, extent[0]);
    }
    // The mask's rectangle ends just above the board's top edge; blocks above it are hidden.
    const SceneObject& mask = Scaler().mask->Owner();
    EXPECT_NEAR(mask.WorldPosition().y + mask.size.y / 2, extent[1] + UIScaler::kMaskAboveBoard, 1e-4f);
    // The cells stay where the board's geometry puts them.
    EXPECT_NEAR(view->tileRenderers.front()->Owner().WorldPosition().y, Shown(0, 0).y, 1e-4f);
}

TEST_F(ScreenScalingTest, TheSideObjectsFollowTheScreenShapeUpToTheirCap) {
    struct Case {
        float aspect, maxScale, expected;
    };
    const Case cases[] = {
        {0.5625f, 1.1f, 1},             // 9:16
        {9 / 19.5f, 1.1f, 0.8205128f},  // narrower: smaller
        {9 / 21.0f, 1.1f, 0.7619048f},  // narrower still
        {4 / 3.0f, 1.1f, 1.1f},         // wider: capped
        {0.6f, 1.5f, 0.6f / 0.5625f},   // a little wider, under the cap
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ScaleToResolution::AspectFactor(c.aspect, c.maxScale), c.expected, 1e-5f) << c.aspect;

    struct Turn {
        int32_t visualTurn;
        bool flip, flipped;
        float expected;
    };
    const Turn turns[] = {
        {1, false, false, 0.9f},
        {2, false, false, 0.8f},
        {1, true, false, 0.8f},
        {2, true, false, 0.9f},
        // The second online player sees their own side on the left.
        {1, false, true, 0.8f},
        {2, false, true, 0.9f},
        {1, true, true, 0.9f},
        {2, true, true, 0.8f},
    };
    for (const Turn& t : turns)
        EXPECT_EQ(ScaleToResolution::TargetScale(t.visualTurn, t.flip, t.flipped), t.expected)
            << t.visualTurn << " " << t.flip << " " << t.flipped;
}

TEST_F(ScreenScalingTest, TheSideWhoseTurnIsShownEasesUpAndTheOtherDown) {
    StartMatch(kNine);
    ASSERT_EQ(Scaler().sides.size(), 2u);
    ScaleToResolution& left = *Scaler().sides[0];
    ScaleToResolution& right = *Scaler().sides[1];
    left.defScale = right.defScale = 0.85f;
    view->visualTurn = 1;
    Step(15);  // a quarter of a second: most of the way
    EXPECT_GT(left.defScale, 0.88f);
    EXPECT_LT(right.defScale, 0.82f);
    view->visualTurn = 2;
    Step(120);
    EXPECT_NEAR(left.defScale, 0.8f, 0.001f);
    EXPECT_NEAR(right.defScale, 0.9f, 0.001f);
    // On a 9:16 screen the scale is the base; the right side is mirrored.
    EXPECT_NEAR(right.defScale, -Scaler().rightSide->scale.x, 1e-5f);
    EXPECT_NEAR(right.defScale, Scaler().rightSide->scale.y, 1e-5f);
    EXPECT_NEAR(left.defScale, Scaler().leftSide->scale.x, 1e-5f);
    // A narrower screen makes both smaller at once.
    engine->Resize(180, 420);
    Step();
    EXPECT_NEAR(Scaler().leftSide->scale.y, left.defScale * (180.0f / 420) / 0.5625f, 1e-3f);
}

TEST_F(ScreenScalingTest, ASideObjectsValuesAreReadStrictly) {
    SceneObject side("LeftCharacter");
    EXPECT_EQ(SideScale::Read(side, "hud.json", "object").maxScale, 1.0f);  // no values: the defaults
    struct Case {
        const char* values;
        const char* entry;  // where the problem is reported
    };
    const Case cases[] = {
        {R"({"scaleToResolution": {"maxScale": 1.1, "flipped": true}})", "object.scaleToResolution"},
        {R"({"scaleToResolution": {"maxScale": 0}})", "object.scaleToResolution.maxScale"},
        {R"({"scaleToResolution": {"defScale": -1}})", "object.scaleToResolution.defScale"},
        {R"({"scaleToResolution": {"flip": 1}})", "object.scaleToResolution.flip"},
    };
    for (const Case& c : cases) {
        side.values = nlohmann::json::parse(c.values);
        try {
            SideScale::Read(side, "hud.json", "object");
            ADD_FAILURE() << c.values << " was read";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "hud.json") << c.values;
            EXPECT_EQ(e.Entry(), c.entry) << c.values;
        }
    }
    side.values = nlohmann::json::parse(R"({"scaleToResolution": {"maxScale": 1.1, "flip": true}})");
    const SideScale read = SideScale::Read(side, "hud.json", "object");
    EXPECT_TRUE(read.flip);
    EXPECT_FLOAT_EQ(read.maxScale, 1.1f);
}

}  // namespace
}  // namespace turfswap::test
