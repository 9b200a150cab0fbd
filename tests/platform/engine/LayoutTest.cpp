// The same screen on different screen shapes: interface regions stay on
// their edges, the 9:16 design space scales to fit, the camera maps world
// points to pixels and screen fractions, and objects can anchor to others.
#include "tests/platform/engine/EngineTestSupport.h"

namespace turfswap::test {
namespace {

const std::string kRegions = Screen(R"([
    {"name": "World", "space": "world", "children": [{"name": "Board", "position": [0, 1]}]},
    {"name": "Canvas", "space": "canvas", "children": [
      {"name": "Top", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 100]}},
      {"name": "Bottom", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-40, 200]}},
      {"name": "Tag", "rect": {"follow": "World/Board", "position": [0, 10], "size": [50, 20]}}
    ]}])");

TEST(Layout, RegionsStickToScreenEdgesOnEveryShape) {
    struct Shape {
        int w, h;
    } shapes[] = {{540, 960}, {540, 1170}, {900, 1200}, {1080, 1920}};
    for (auto s : shapes) {
        HeadlessEngine h(s.w, s.h);
        h.Load(kRegions);
        h.Step();
        float scale = std::min(s.w / 540.0f, s.h / 960.0f);
        SceneObject* top = h.engine->Find("Canvas/Top");
        SceneObject* bottom = h.engine->Find("Canvas/Bottom");
        Vec2 topEdge = top->PixelMatrix().Apply({0, top->RectMax().y});
        Vec2 bottomEdge = bottom->PixelMatrix().Apply({0, bottom->RectMin().y});
        Vec2 bottomLeft = bottom->PixelMatrix().Apply(bottom->RectMin());
        EXPECT_NEAR(topEdge.y, 0, 0.5) << s.w << "x" << s.h;
        EXPECT_NEAR(bottomEdge.y, s.h, 0.5) << s.w << "x" << s.h;
        EXPECT_NEAR(bottomLeft.x, 20 * scale, 0.5) << s.w << "x" << s.h;  // a 20-unit margin, scaled
        EXPECT_NEAR(top->RectMax().y - top->RectMin().y, 100, 1e-3);      // heights in design units
        // The tag sits 10 design units above the board's point on screen.
        Vec2 board = h.engine->GetCamera().WorldToPixel({0, 1});
        Vec2 tag = h.engine->Find("Canvas/Tag")->PixelMatrix().Apply({0, 0});
        EXPECT_NEAR(tag.x, board.x, 0.5);
        EXPECT_NEAR(tag.y, board.y - 10 * scale, 0.5);
    }
}

TEST(Layout, CameraMapsWorldPixelsAndScreenFractions) {
    Camera cam;
    cam.orthographicSize = 5;
    cam.position = {1, 2};
    cam.SetScreen(540, 960, {540, 960});
    EXPECT_EQ(cam.WorldToPixel({1, 2}), (Vec2{270, 480}));
    EXPECT_EQ(cam.WorldToPixel({1, 7}), (Vec2{270, 0}));  // top edge
    Vec2 back = cam.PixelToWorld(cam.WorldToPixel({-0.3f, 4.5f}));
    EXPECT_NEAR(back.x, -0.3f, 1e-4);
    EXPECT_NEAR(back.y, 4.5f, 1e-4);
    EXPECT_NEAR(cam.WorldToViewport({1, -3}).y, 0, 1e-5);
    EXPECT_NEAR(cam.ViewportToWorld({0.5f, 0.1f}).y, -2, 1e-4);
    cam.SetScreen(1080, 1920, {540, 960});
    EXPECT_FLOAT_EQ(cam.CanvasScale(), 2);
    cam.SetScreen(540, 1170, {540, 960});
    EXPECT_NEAR(cam.CanvasSize().y, 1170, 1e-3);  // a taller screen shows more design space
    EXPECT_NEAR(cam.Aspect(), 540.0f / 1170.0f, 1e-6);
    // Keeping a minimum width in view: a narrow screen sees more height instead.
    cam.position = {0, 0};
    cam.minWidth = 5.625f;
    EXPECT_NEAR(cam.WorldToPixel({5.625f / 2, 0}).x, 540, 1e-3);
    EXPECT_GT(cam.EffectiveSize(), 5);
    cam.SetScreen(540, 960, {540, 960});
    EXPECT_FLOAT_EQ(cam.EffectiveSize(), 5);  // wide enough already
}

TEST(Layout, ResizingRelaysOutAndRasterisesAgain) {
    HeadlessEngine h;
    h.Load(Screen(R"([{"name": "W", "space": "world", "children": [
        {"name": "Gem", "size": [2, 2], "sprite": {"image": "block.svg"}}]}])"));
    h.Step();
    int before = h.engine->Render()->Rasterisations();
    EXPECT_GE(before, 1);
    h.engine->Resize(1080, 1920);
    h.Step();
    EXPECT_EQ(h.engine->GetCamera().ScreenWidth(), 1080);
    EXPECT_GT(h.engine->Render()->Rasterisations(), 0);
    Vec2 centre = h.CentreOf("W/Gem");
    EXPECT_NEAR(centre.x, 540, 0.5);
    EXPECT_NEAR(centre.y, 960, 0.5);
}

}  // namespace
}  // namespace turfswap::test
