// The gallery driven headless by the same input script as the ctest run:
// scripted clicks change what they should, time-driven parts advance, and the
// picture has the regions and the text it must show.
#ifdef TURFSWAP_TEST_HAVE_APP
#include "app/turfswap/Gallery.h"
#include "app/turfswap/GameData.h"
#include "tests/platform/engine/EngineTestSupport.h"

#include "platform/engine/Dropdown.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextLabel.h"

#include <fstream>
#include <sstream>

namespace turfswap::test {
namespace {

// Runs the whole gallery on a headless engine and judges it from outside: by its labels and
// counters, by the pixels of the last frame, and by what remains in the engine once it is
// destroyed. The data tests instead run the checker over the game's files or a damaged private
// copy, and read its result and messages. Label text is fetched by object path; a missing object
// or label gives a marker with that path, so a comparison fails readably instead of dereferencing
// null.
std::string TextOf(Engine& e, const std::string& path) {
    SceneObject* o = e.Find(path);
    return o && o->Get<TextLabel>() ? o->Get<TextLabel>()->text : "<missing " + path + ">";
}

// How many pixels of a region differ clearly from a colour (0xRRGGBB).
int PixelsUnlike(HeadlessEngine& h, PixelRect r, uint32_t colour) {
    // Every second pixel is sampled both ways, so the result is about a quarter of the region's
    // real count: 320 x 24 gives at most 160 x 12 = 1920.
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y += 2)
        for (int x = r.x; x < r.x + r.w; x += 2) {
            uint32_t px = h.PixelAt(x, y);
            int d = std::abs(Red(px) - static_cast<int>((colour >> 16) & 0xFF)) +
                    std::abs(Green(px) - static_cast<int>((colour >> 8) & 0xFF)) +
                    std::abs(Blue(px) - static_cast<int>(colour & 0xFF));
            // The three channel differences are summed and alpha is ignored. The gallery's
            // background 0x18202E and panel 0x26324A differ by 14 + 18 + 28 = 60, which still
            // counts as alike.
            if (d > 60) ++n;
        }
    return n;
}

TEST(Gallery, ScriptedClicksChangeWhatTheyShould) {
    HeadlessEngine h;
    h.engine->Audio().LoadFolder(TURFSWAP_TEST_SOUNDS_DIR);
    Gallery gallery(*h.engine);
    InputScript script = InputScript::Load(std::string(TURFSWAP_TEST_SOURCE_DIR) + "/gallery_clicks.txt");
    // 200 is only an upper limit; the script's escape ends the run well before it.
    EXPECT_EQ(h.engine->RunHeadless(200, &script, ""), 0);
    Engine& e = *h.engine;

    EXPECT_TRUE(e.QuitRequested());  // escape on frame 95
    EXPECT_EQ(gallery.Clicks(), 1);
    EXPECT_EQ(TextOf(e, "Canvas/Panel/ClickCount"), "Clicks: 1");
    EXPECT_EQ(gallery.Bounces(), 1);  // the clip's event fired at its end
    EXPECT_EQ(TextOf(e, "Canvas/Panel/BounceCount"), "Bounces: 1");
    // The slider's value is 280 / 320 = 0.875, which the label below shows rounded to two
    // decimals.
    EXPECT_NEAR(e.Find("Canvas/Panel/Volume")->Get<Slider>()->Value(), 280.0f / 320.0f, 0.01f);
    EXPECT_EQ(TextOf(e, "Canvas/Panel/SliderValue"), "Volume 0.88");
    EXPECT_EQ(TextOf(e, "Canvas/Panel/Echo"), "Hello, Ada!");
    EXPECT_EQ(e.Find("Canvas/Panel/Colors")->Get<Dropdown>()->value, 1);
    EXPECT_EQ(TextOf(e, "Canvas/Panel/Choice/Label"), "Green");
    EXPECT_TRUE(gallery.DelayedCallFired());
    EXPECT_GE(gallery.RoutineSteps(), 3);  // every half second of the 1.6 s run
    EXPECT_NE(TextOf(e, "Canvas/Status").find("Delayed call fired"), std::string::npos);
    EXPECT_EQ(e.Find("World/Board")->Children().size(), 2u * 81u);  // tiles and blocks from templates
    // Where audio could not be opened, the number of sounds played is not checked.
    if (e.Audio().IsOpen()) {
        EXPECT_GE(e.Audio().Played(), 3);  // click, swap, score
    }
}

TEST(Gallery, PictureShowsEveryRegionAndItsText) {
    HeadlessEngine h;
    Gallery gallery(*h.engine);
    // A second of frames gives time-driven parts, such as the particles and the trail, something
    // to show.
    h.Step(60);
    const uint32_t background = 0x18202E, panel = 0x26324A;
    // Each region is compared with the colour it lies on, and its minimum counts sampled pixels,
    // not all of them.
    struct Region {
        const char* what;
        PixelRect rect;
        uint32_t ground;
        int minPixels;
    } regions[] = {
        {"title text", {60, 12, 420, 40}, background, 200},
        {"rule text", {90, 56, 360, 28}, background, 150},
        {"board", {20, 140, 270, 260}, background, 3000},
        {"sorting layers", {360, 120, 130, 80}, background, 500},
        {"particles and trail", {330, 300, 140, 120}, background, 30},
        {"buttons", {20, 550, 500, 60}, panel, 1000},
        {"slider", {20, 634, 320, 24}, panel, 500},
        {"list rows", {20, 824, 240, 110}, panel, 300},
    };
    for (auto& r : regions) EXPECT_GE(PixelsUnlike(h, r.rect, r.ground), r.minPixels) << r.what;
    // The masked bar never shows outside its window.
    EXPECT_EQ(PixelsUnlike(h, {505, 240, 30, 40}, background), 0);
}

TEST(Gallery, LeavesNoCallbacksBehindWhenGone) {
    HeadlessEngine h;
    {
        // The inner scope destroys the gallery while the engine lives on, so its destructor has to
        // withdraw everything it registered.
        Gallery gallery(*h.engine);
        h.Step(2);  // its delayed call and routine are still pending
    }
    // The focus and pause notices and two more seconds of frames give a leftover callback its
    // chance to run on the destroyed gallery.
    h.engine->SetFocus(false);
    h.engine->SetPaused(true);
    h.Step(120);
    EXPECT_FALSE(h.engine->Ops().Has("Gallery.Click"));
    EXPECT_FALSE(h.engine->GetScheduler().IsInvoking("Gallery.Delayed"));
    EXPECT_EQ(h.engine->GetScheduler().RunningRoutines(), 0u);
}

TEST(Gallery, CheckDataPassesOnTheGamesFiles) {
    std::ostringstream out, err;
    EXPECT_EQ(CheckGameData({AssetsDir(), TURFSWAP_TEST_SOUNDS_DIR}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("All data files are valid"), std::string::npos);
}

TEST(Gallery, CheckDataFailsOnAnOperationThatNoControllerDeclares) {
    TempAssets assets("checkops");
    // The stream is a temporary that closes at the end of this statement, so the file is fully
    // written before the checker reads it.
    std::ofstream(assets.dir / "screens" / "extra.json")
        << R"({"name": "extra", "objects": [{"name": "B", "button": {"onClick": "Gallery.Clik"}}]})";
    std::ostringstream out, err;
    EXPECT_EQ(CheckGameData({assets.dir, TURFSWAP_TEST_SOUNDS_DIR}, out, err), 1);
    EXPECT_NE(err.str().find("extra.json: object \"B\".button.onClick: names the operation \"Gallery.Clik\", "
                             "which no screen controller declares"),
              std::string::npos)
        << err.str();
    // A count of one shows that the rest of the copied assets still pass, so the added screen is
    // the sole cause.
    EXPECT_NE(err.str().find("1 problem in the data files"), std::string::npos) << err.str();
}

TEST(Gallery, CheckDataReportsBadSoundsAndLayouts) {
    TempAssets assets("checkdata");
    // Opening the file for writing discards any earlier contents, leaving this one effect with its
    // unknown wave.
    std::ofstream(assets.dir / "sounds" / "sounds.json")
        << R"({"effects": {"zap": {"parts": [{"wave": "hum"}]}}})";
    std::ofstream(assets.dir / "layouts" / "broken.txt") << "+++++++\n+++++++\n\n";
    std::ostringstream out, err;
    // The result is 1 for two problems as well, so it signals failure and is not a count.
    EXPECT_EQ(CheckGameData({assets.dir, TURFSWAP_TEST_SOUNDS_DIR}, out, err), 1);
    EXPECT_NE(err.str().find("effect \"zap\".parts[0].wave"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("broken.txt: line "), std::string::npos) << err.str();
    // Both faults are reported in one run: a bad sound file does not stop the check of the
    // layouts.
    EXPECT_NE(err.str().find("2 problems in the data files"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace turfswap::test
#endif
