// What the software renderer draws: sorting layers and orders, masks,
// mirrored sprites, text with colour tags, particles and trails, screenshots.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TrailRenderer.h"

#include <SDL_image.h>

namespace turfswap::test {
namespace {

// Solid quads: a world unit is 96 pixels at 540 x 960 with the default camera.
std::string Quad(const char* name, float x, const char* colour, const char* layer, int order,
                 float size = 1) {
    // The pieces join into one JSON object: the final "}}" closes the sprite and then the quad
    // itself, so callers add just the commas between quads and the brackets around them. The y
    // position is fixed at 0, which puts a quad with x 0 over the screen centre at pixel (270,
    // 480).
    return R"({"name": ")" + std::string(name) + R"(", "position": [)" + std::to_string(x) +
           R"(, 0], "size": [)" + std::to_string(size) + ", " + std::to_string(size) +
           R"(], "sprite": {"color": ")" + colour + R"(", "layer": ")" + layer + R"(", "order": )" +
           std::to_string(order) + "}}";
}

TEST(Render, SortingLayersThenOrdersThenTreeOrder) {
    HeadlessEngine h;
    // All three overlap at the screen centre; tree order alone would show blue.
    h.Load(Screen("[{\"name\": \"W\", \"space\": \"world\", \"children\": [" +
                  Quad("Red", 0, "#FF0000", "Effects", 0) + "," + Quad("Green", 0, "#00FF00", "Default", 5) +
                  "," + Quad("Blue", 0, "#0000FF", "Default", 1) + "]}]"));
    h.Step();
    // The mask drops the alpha byte, leaving red, green and blue to compare. Red has order 0
    // against Green's 5 and still wins, so the layer is compared before the order. Hiding it then
    // leaves two quads in the same layer, where Green's 5 beats Blue's 1.
    EXPECT_EQ(h.PixelAt(270, 480) & 0xFFFFFF, 0xFF0000u);
    h.engine->Find("W/Red")->activeSelf = false;
    h.Step();
    EXPECT_EQ(h.PixelAt(270, 480) & 0xFFFFFF, 0x00FF00u);
    h.engine->Find("W/Green")->Get<SpriteRenderer>()->order = 0;
    h.Step();
    EXPECT_EQ(h.PixelAt(270, 480) & 0xFFFFFF, 0x0000FFu);  // equal keys: later in the tree on top
}

// At 96 pixels a unit, the 1 unit window spans x 222 to 318 and its 3 unit child 126 to 414. The
// second probe at x 366 is therefore covered by the quad, and a mask that failed to clip would
// turn it white.
TEST(Render, MaskClipsItsSubtree) {
    HeadlessEngine h;
    h.Load(Screen(R"([{"name": "W", "space": "world", "children": [
        {"name": "Window", "size": [1, 1], "mask": true, "children": [)" +
                  Quad("Wide", 0, "#FFFFFF", "Default", 0, 3) + "]}]}]"));
    h.Step();
    EXPECT_EQ(h.PixelAt(270, 480) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(h.PixelAt(270 + 96, 480) & 0xFFFFFF, 0xFFFFFFu);  // inside the quad, outside the mask
}

// The star is 2 units or 192 pixels high, so it spans y 384 to 576. Probe 400 lies near the upper
// tip and 549 near the lower edge, between the legs. A vertical flip about y 480 carries 549 to
// 411, inside the tip, and 400 to 560, inside the gap.
TEST(Render, MirroredSpritesFlipInPlace) {
    HeadlessEngine h;
    h.Load(Screen(R"([{"name": "W", "space": "world", "children": [
        {"name": "Star", "size": [2, 2], "sprite": {"image": "star.svg"}}]}])"));
    // The star's top point is yellow or its gold rim; the gap between its legs is background.
    auto yellow = [&](int y) { return Red(h.PixelAt(270, y)) > 120 && Blue(h.PixelAt(270, y)) < 100; };
    // Column 270 is the axis of the horizontal mirror, so the sign of scale.x must not change the
    // result and the expectation depends on scale.y alone. The probe at 480 must stay yellow for
    // all four scales, which shows the star turned about its own centre and did not move away.
    for (Vec2 scale : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
        h.engine->Find("W/Star")->scale = scale;
        h.Step();
        bool upright = scale.y > 0;
        EXPECT_EQ(yellow(400), upright) << scale.x << "," << scale.y;
        EXPECT_EQ(yellow(549), !upright) << scale.x << "," << scale.y;
        EXPECT_TRUE(yellow(480));
    }
}

TEST(Render, SlicedPanelsKeepRoundCornersWhenStretched) {
    for (bool sliced : {false, true}) {
        HeadlessEngine h;
        std::string slice = sliced ? R"(, "slice": [0.2, 12])" : "";
        h.Load(Screen(
            R"([{"name": "C", "space": "canvas", "children": [{"name": "P", "rect": {"size": [300, 60]},
            "sprite": {"image": "panel.svg", "color": "#FFFFFF")" +
            slice + "}}]}]"));
        h.Step();
        // 10 pixels in from the top-left corner of the 300 x 60 panel at the centre.
        bool filled = Red(h.PixelAt(120 + 10, 450 + 2)) > 200;
        // The panel's corner is at (120, 450), so the probe is at (130, 452). Slicing keeps the
        // corner small enough to fill that pixel, while plain stretching spreads the curve and
        // leaves it empty.
        EXPECT_EQ(filled, sliced) << (sliced ? "sliced" : "stretched");
        // The centre must be filled in both runs, otherwise the empty corner of the stretched run
        // could also mean that no panel was drawn.
        EXPECT_GT(Red(h.PixelAt(270, 480)), 200);
    }
}

TEST(Render, TextDrawsWithItsColorTags) {
    HeadlessEngine h;
    h.Load(Screen(R"([{"name": "C", "space": "canvas", "children": [
        {"name": "T", "rect": {"size": [500, 60]},
         "text": {"text": "<color=#FF442D>HARD HARD</color> <color=#2DFF3C>EASY EASY</color>", "size": 40, "bold": true}}
      ]}])"));
    h.Step();
    int reds = 0, greens = 0;
    for (int x = 20; x < 520; ++x)
        for (int y = 455; y < 505; ++y) {
            uint32_t px = h.PixelAt(x, y);
            // The limits leave room for the tags' own minor channels: #FF442D has green 68 and
            // #2DFF3C has red 45, both below 110. Edge pixels blended too far towards the
            // background are not counted.
            if (Red(px) > 200 && Green(px) < 110) {
                ++reds;
                // The middle of the 500 pixel rect is x 270, so the red words may run 10 pixels
                // past it before this fails.
                EXPECT_LT(x, 280) << "red text on the right half";
            }
            if (Green(px) > 200 && Red(px) < 110) ++greens;
        }
    EXPECT_GT(reds, 300);
    EXPECT_GT(greens, 300);
}

TEST(Render, ParticlesAndTrailsDrawAndExpire) {
    HeadlessEngine h;
    h.Load(Screen(R"([{"name": "W", "space": "world", "children": [
        {"name": "Fx", "particles": {"rate": 600, "max": 50, "lifetime": [0.2, 0.2], "speed": [0, 0],
         "startSize": [0.5, 0.5], "endSize": 0.5, "startColor": "#FFFFFF", "endColor": "#FFFFFF"}},
        {"name": "Comet", "trail": {"time": 0.3, "startWidth": 0.5, "endWidth": 0.5, "startColor": "#FFFFFF",
         "endColor": "#FFFFFF"}}]}])"));
    SceneObject* comet = h.engine->Find("W/Comet");
    for (int i = 0; i < 10; ++i) {
        // The comet moves from x -2 to -0.2 in steps of 0.2. It stays at y 3, clear of the still
        // particles at the origin, so neither effect can colour the other's probe.
        comet->position = {-2 + 0.2f * i, 3};
        h.Step();
    }
    auto* fx = h.engine->Find("W/Fx")->Get<ParticleEmitter>();
    // Rate 600 times lifetime 0.2 would allow 120 particles alive at once, so it is "max" that
    // holds the count at 50.
    EXPECT_EQ(fx->Count(), 50u);  // capped
    EXPECT_EQ(h.PixelAt(270, 480) & 0xFFFFFF, 0xFFFFFFu);
    // The x of -1.2 is where the comet stood at i = 4, well behind its last place. The comet has
    // no sprite, so white there comes from the trail.
    Vec2 mid = h.engine->GetCamera().WorldToPixel({-1.2f, 3});
    EXPECT_EQ(h.PixelAt(static_cast<int>(mid.x), static_cast<int>(mid.y)) & 0xFFFFFF, 0xFFFFFFu);
    // The 20 frames have to outlast both the particle lifetime of 0.2 and the trail time of 0.3.
    // Shortening the step or lengthening either time would break the two checks below.
    fx->playing = false;
    h.Step(20);
    EXPECT_EQ(fx->Count(), 0u);
    EXPECT_LE(comet->Get<TrailRenderer>()->Points(), 1u);  // it stopped moving
}

TEST(Render, ScreenshotWritesThePicture) {
    HeadlessEngine h(100, 200);
    h.Load(Screen("[{\"name\": \"W\", \"space\": \"world\", \"children\": [" +
                  Quad("Q", 0, "#00FF00", "Default", 0, 20) + "]}]"));
    h.Step();
    auto file = std::filesystem::temp_directory_path() / "turfswap_shot_test.png";
    // The picture is read back through SDL_image, so this covers the file's format and size as
    // well as the return value. The unusual 100 x 200 engine size shows that the picture takes its
    // size from the engine.
    ASSERT_TRUE(h.engine->Screenshot(file.string()));
    SDL_Surface* s = IMG_Load(file.string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 100);
    EXPECT_EQ(s->h, 200);
    SDL_FreeSurface(s);
    std::filesystem::remove(file);
    // A path whose folder does not exist is reported by the return value, not by an exception.
    EXPECT_FALSE(h.engine->Screenshot("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace turfswap::test
