// Drawing through baked images on the software renderer: once a scene has
// settled, turned, scaled, tinted and fading sprites reach SDL as plain
// copies; the pictures match what SDL draws when it turns and tints the art
// itself; a fade reuses a few images, a changing colour makes none, a size
// that keeps changing rasterises little, and the cache keeps to its budget.
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/DataError.h"
#include "platform/engine/SpriteRenderer.h"

#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace turfswap::test {
namespace {

// A world object carrying a sprite: a world unit is 96 pixels at 540 x 960.
std::string Sprite(const std::string& name, const std::string& image, float x, float y, float size,
                   const std::string& colour, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "size": [)" + std::to_string(size) + ", " + std::to_string(size) + "]" + more +
           R"(, "sprite": {"image": ")" + image + R"(", "color": ")" + colour + R"("}})";
}

std::string World(const std::vector<std::string>& objects) {
    std::string list;
    for (const auto& o : objects) list += (list.empty() ? "" : ",") + o;
    return R"([{"name": "W", "space": "world", "children": [)" + list + "]}]";
}

// A breathing clip: a little turn and a little growth, looping.
const char* kBreathe = R"("animations": {"Breathe": {"length": 1, "loop": true, "tracks": [
    {"property": "rotation", "keys": [[0, -5], [0.5, 5], [1, -5]]},
    {"property": "scale", "keys": [[0, [1, 1]], [0.5, [1.1, 1.1]], [1, [1, 1]]]}]}},)";

std::vector<uint32_t> Pixels(HeadlessEngine& h, SDL_Rect r) {
    std::vector<uint32_t> px(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
    SDL_RenderReadPixels(h.engine->Render()->Sdl(), &r, SDL_PIXELFORMAT_ARGB8888, px.data(), r.w * 4);
    return px;
}

TEST(BakedDrawing, ASettledSceneOfTurnedTintedBreathingSpritesIsPlainCopies) {
    HeadlessEngine h;
    ASSERT_TRUE(h.engine->Render()->Bakes());
    std::vector<std::string> objects;
    for (int i = 0; i < 3; ++i) {
        float x = -1.2f + 1.2f * i;
        objects.push_back(Sprite("Tile" + std::to_string(i), "tile.svg", x, 0, 1, "#3A4660C0"));
        objects.push_back(Sprite(
            "Block" + std::to_string(i), "block.svg", x, 0, 0.85f, "#E53935",
            R"(, "animator": {"default": "Breathe", "speed": )" + std::to_string(0.8 + 0.2 * i) + "}"));
    }
    objects.push_back(Sprite("Still", "star.svg", 0, 2, 1.3f, "#FFD23F", R"(, "rotation": 20)"));
    h.Load(Screen(World(objects), kBreathe));
    h.Step(180);  // three breaths: every size and turn of the loop has been drawn
    for (int frame = 0; frame < 30; ++frame) {
        h.Step();
        const DrawCounts& c = h.engine->Render()->Counts();
        EXPECT_EQ(c.copies, 7) << frame;
        EXPECT_EQ(c.tintedCopies + c.transformed, 0) << frame;
        EXPECT_EQ(c.baked, 0) << frame;
    }
}

// How far two pictures of a sprite are apart: the mean channel difference,
// and the share of pixels some channel of which is off by more than 96.
struct Difference {
    double mean = 0, far = 0;
};

Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    Difference d;
    for (size_t i = 0; i < a.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            int diff =
                std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
            d.mean += diff / 3.0;
            worst = std::max(worst, diff);
        }
        if (worst > 96) d.far += 1;
    }
    d.mean /= static_cast<double>(a.size());
    d.far /= static_cast<double>(a.size());
    return d;
}

TEST(BakedDrawing, BakedPicturesMatchWhatSdlDrawsWhenItTurnsAndTintsTheArt) {
    struct Case {
        const char* name;
        float rotation;
        Vec2 scale;
        const char* colour;
    } cases[] = {
        {"upright", 0, {1, 1}, "#FFFFFF"},
        {"turned", 17, {1, 1}, "#FF8040"},
        {"mirrored", -33, {-1, 1}, "#40C0FF"},
        {"upside down", 0, {1, -1}, "#FFFFFF"},
        {"squashed and turned", 90, {1, 0.7f}, "#FFFFFF"},
        {"see-through", 8, {1.2f, 1.2f}, "#FFFFFF99"},
    };
    // The art rasterised large, as SDL gets it when it scales and turns it.
    std::ifstream in(AssetsDir() / "art" / "star.svg", std::ios::binary);
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Case& c : cases) {
        HeadlessEngine h;
        h.Load(Screen(World({Sprite("Star", "star.svg", 0, 0, 1.6f, c.colour)})));
        SceneObject* star = h.engine->Find("W/Star");
        star->rotation = c.rotation;
        star->scale = c.scale;
        h.Step();
        const SDL_Rect box{270 - 110, 480 - 110, 220, 220};
        std::vector<uint32_t> baked = Pixels(h, box);

        star->activeSelf = false;
        h.Step();
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* big = IMG_LoadSizedSVG_RW(rw, 512, 512);
        SDL_RWclose(rw);
        ASSERT_NE(big, nullptr);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(h.engine->Render()->Sdl(), big);
        SDL_FreeSurface(big);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        h.engine->Render()->DrawTexture(texture, star->PixelMatrix(), star->RectMin(), star->RectMax(),
                                        *Color::Parse(c.colour));
        std::vector<uint32_t> reference = Pixels(h, box);
        SDL_DestroyTexture(texture);

        Difference d = Compare(baked, reference);
        EXPECT_LT(d.mean, 4.0) << c.name;
        EXPECT_LT(d.far, 0.02) << c.name;
        EXPECT_GT(Compare(baked, Pixels(h, {0, 0, 220, 220})).far, 0.05) << c.name << ": nothing was drawn";
    }
}

TEST(BakedDrawing, AFadeReusesAFewImagesAndAChangingColourMakesNone) {
    HeadlessEngine h;
    h.Load(Screen(World({Sprite("Gem", "block.svg", 0, 0, 1, "#E53935")})));
    auto* sprite = h.engine->Find("W/Gem")->Get<SpriteRenderer>();
    h.Step();
    int baked = 0;
    for (int round = 0; round < 2; ++round) {
        baked = 0;
        for (int i = 0; i <= 90; ++i) {
            sprite->color.a = 1 - i / 90.0f;
            h.Step();
            baked += h.engine->Render()->Counts().baked;
            EXPECT_EQ(h.engine->Render()->Counts().transformed, 0);
        }
        EXPECT_LE(baked, 32) << "round " << round;
    }
    EXPECT_EQ(baked, 0);  // the second fade finds every image of the first

    sprite->color = {1, 0, 0, 1};
    h.Step(12);
    h.engine->Tweens().ColorTo(*h.engine->Find("W/Gem"), {0, 0, 1, 1}, 0.5f);
    for (int i = 0; i < 30; ++i) {
        h.Step();
        const DrawCounts& c = h.engine->Render()->Counts();
        if (i > 0) {
            EXPECT_EQ(c.baked, 0) << i;
            EXPECT_EQ(c.tintedCopies, 1) << i;
        }
    }
    h.Step(12);  // settled: the final colour is baked once and copied from then on
    h.Step();
    EXPECT_EQ(h.engine->Render()->Counts().copies, 1);
    EXPECT_EQ(h.engine->Render()->Counts().baked, 0);
}

TEST(BakedDrawing, ASizeThatKeepsChangingRasterisesLittleUntilItSettles) {
    HeadlessEngine h;
    h.Load(Screen(World({Sprite("Panel", "panel.svg", 0, 0, 4, "#FFFFFF")})));
    SceneObject* panel = h.engine->Find("W/Panel");
    h.Step();
    int before = h.engine->Render()->Rasterisations();
    for (int i = 1; i <= 30; ++i) {
        panel->scale = {1 + 0.01f * i, 1 + 0.01f * i};  // a window popping open
        h.Step();
    }
    // Meanwhile it is resized from the art's last raster.
    EXPECT_EQ(h.engine->Render()->Rasterisations() - before, 0);
    h.Step(12);
    // Settled: drawn from the art rasterised at its final size.
    EXPECT_EQ(h.engine->Render()->Rasterisations() - before, 1);
}

TEST(BakedDrawing, TheCacheKeepsToItsBudget) {
    EngineSettings settings;
    settings.imageCacheMiB = 3;
    HeadlessEngine h(settings);
    h.Load(Screen(World({Sprite("Wheel", "star.svg", 0, 0, 2, "#FFD23F")})));
    SceneObject* wheel = h.engine->Find("W/Wheel");
    // The turned 192-pixel art, with room; headless, its pixels are kept beside its texture.
    const size_t oneImage = 300 * 300 * 8;
    for (int i = 0; i < 150; ++i) {
        wheel->rotation = 2.0f * static_cast<float>(i);  // a new turn every frame
        h.Step();
        EXPECT_LE(h.engine->Render()->ImageCacheBytes(), settings.ImageCacheBytes() + 2 * oneImage) << i;
    }
    EXPECT_GT(h.engine->Render()->ImageCacheEntries(), 3u);
}

// A window's renderer (a GPU's when there is one: run with SDL_VIDEODRIVER=x11
// under a display) turns, tints and slices the art itself; the picture is
// the one the headless renderer bakes.
TEST(BakedDrawing, AWindowDrawsWhatHeadlessDraws) {
    std::string world = World({Sprite("Star", "star.svg", -1, 2, 1.6f, "#FF8040", R"(, "rotation": 17)"),
                               Sprite("Flip", "star.svg", 1, 2, 1.2f, "#40C0FF99", R"(, "scale": [-1, 1])"),
                               Sprite("Gem", "block.svg", -1, 0, 1, "#43A047")});
    const char* canvas = R"JSON(, {"name": "C", "space": "canvas", "children": [
        {"name": "P", "rect": {"position": [0, -200], "size": [300, 80]},
         "sprite": {"image": "panel.svg", "color": "#1E88E5", "slice": [0.2, 16]}},
        {"name": "T", "rect": {"position": [0, -320], "size": [400, 60]}, "text": {"text": "Turfswap", "size": 40}}]}])JSON";
    const std::string screen = Screen(world.substr(0, world.size() - 1) + canvas);
    std::vector<uint32_t> headless;
    {
        HeadlessEngine h;
        h.Load(screen);
        h.Step(2);
        headless = Pixels(h, {0, 0, 540, 960});
    }
    EngineSettings settings;
    settings.vsync = false;
    settings.highDpi = false;
    settings.resizable = false;
    Engine engine(settings, AssetsDir(), EngineServices{});
    std::string error;
    if (!engine.Start(DisplayMode::Window, &error)) GTEST_SKIP() << "no window: " << error;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(engine.Render()->Sdl(), &info);
    if (engine.Render()->Width() != 540 || engine.Render()->Height() != 960)
        GTEST_SKIP() << "the window is " << engine.Render()->Width() << " x " << engine.Render()->Height();
    SceneLoader loader(engine.Settings(), engine.Texts(), AssetsDir() / "art");
    engine.SetScene(loader.Load(nlohmann::json::parse(screen), "test.json"));
    for (int i = 0; i < 2; ++i) {
        engine.GetInput().BeginFrame();
        engine.Frame(1.0f / 60);
    }
    std::vector<uint32_t> window(headless.size());
    SDL_Rect all{0, 0, 540, 960};
    ASSERT_EQ(
        SDL_RenderReadPixels(engine.Render()->Sdl(), &all, SDL_PIXELFORMAT_ARGB8888, window.data(), 540 * 4),
        0);
    Difference d = Compare(headless, window);
    EXPECT_LT(d.mean, 1.5) << info.name;
    EXPECT_LT(d.far, 0.005) << info.name;
}

TEST(BakedDrawing, TheImageBudgetIsASettingOfAtLeastOneMiB) {
    TempFolder folder;
    auto file = folder.path() / "engine.json";
    std::ofstream(file) << R"({"imageCacheMiB": 16})";
    EXPECT_EQ(EngineSettings::Load(file).ImageCacheBytes(), size_t{16} << 20);
    std::ofstream(file) << R"({"imageCacheMiB": 0})";
    try {
        EngineSettings::Load(file);
        ADD_FAILURE() << "a budget of nothing was taken";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("imageCacheMiB"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace turfswap::test
