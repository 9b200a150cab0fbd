// The screens fitted to every window shape, headless on the simulated clock:
// at 9:21, 9:16 and 4:3 the board's cells and the match's names, counters,
// bars and buttons lie inside the picture and clear of each other, with the
// lower region at a tenth of the screen height; so do the map's parts and the
// home window's top bar, cards, play button and navigation bar; a window
// resized while a match plays re-fits in the next frame. Each case leaves a
// picture of what it checked in the test's temporary folder.
#include "platform/engine/SpriteRenderer.h"
#include "profile/Prefs.h"
#include "tests/app/MenusGame.h"
#include "view/UIScaler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

const std::filesystem::path kAssets = TURFSWAP_TEST_ASSETS_DIR;

struct Shape {
    const char* name;
    int width;
    int height;
};

// Two rectangles overlap when they share more than a pixel's width each way.
bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x + 1 < b.x + b.w && b.x + 1 < a.x + a.w && a.y + 1 < b.y + b.h && b.y + 1 < a.y + a.h;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.w == 0 && a.h == 0) return b;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

std::string Describe(const PixelRect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
           std::to_string(r.h) + ")";
}

class ScreenFit : public ::testing::TestWithParam<Shape>, protected MenusGame {
protected:
    void SetUp() override {
        store.SetInt(Prefs::Key(Prefs::UiAreasLocked, UIManagerMenus::kHome), 0);
        Open(kAssets, GetParam().width, GetParam().height, MatchSceneOptions{.autoplay = false});
    }
    void TearDown() override { Close(); }
    // Starts campaign level 3 (a board taller than wide) and runs until its pop-in is over.
    void PlayLevel() {
        ASSERT_TRUE(campaign->Match().StartLevel(3));
        for (int i = 0; i < 300 && !campaign->Match().Manager().gameStarted; ++i) Frames(1);
        ASSERT_TRUE(campaign->Match().Manager().gameStarted);
        Frames(90);
    }
    SceneObject& At(const std::string& path) {
        SceneObject* object = engine->Find(path);
        if (!object) ADD_FAILURE() << "no object " << path;
        static SceneObject none("none");
        return object ? *object : none;
    }
    // The pixels the board's tiles cover; every tile must lie inside the picture.
    PixelRect Board() {
        PixelRect board;
        for (SpriteRenderer* tile : campaign->Match().View().tileRenderers) {
            const PixelRect r = tile->Owner().PixelBounds();
            ExpectInside(r, tile->Owner().name);
            board = Union(board, r);
        }
        return board;
    }
    void ExpectInside(const PixelRect& r, const std::string& what) {
        const Camera& camera = engine->GetCamera();
        // A pixel of rounding at an odd width is no cut.
        EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= camera.ScreenWidth() + 1 &&
                    r.y + r.h <= camera.ScreenHeight() + 1)
            << what << " " << Describe(r) << " leaves the " << camera.ScreenWidth() << " x "
            << camera.ScreenHeight() << " screen";
    }
    // Each object is shown, inside the picture and clear of the others and of `extra`.
    void ExpectApart(const std::vector<std::string>& paths,
                     std::vector<std::pair<std::string, PixelRect>> extra) {
        std::vector<std::pair<std::string, PixelRect>> shown = std::move(extra);
        for (const std::string& path : paths) {
            SceneObject& object = At(path);
            EXPECT_TRUE(object.ActiveInHierarchy()) << path << " is hidden";
            const PixelRect r = object.PixelBounds();
            ExpectInside(r, path);
            shown.emplace_back(path, r);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(shown[i].second, shown[j].second))
                    << shown[i].first << " " << Describe(shown[i].second) << " overlaps " << shown[j].first
                    << " " << Describe(shown[j].second);
    }
    void ExpectMatchFits() {
        const PixelRect board = Board();
        ExpectApart(
            {"Canvas/Hud/Top/LeftName", "Canvas/Hud/Top/RightName", "Canvas/Hud/Top/LeftBadge",
             "Canvas/Hud/Top/RightBadge", "Canvas/Hud/Top/Target", "Canvas/Hud/Top/Race",
             "Canvas/Hud/Top/Colouring", "Canvas/Hud/Bottom/LeaveButton", "Canvas/Hud/Bottom/InfoButton"},
            {{"the board", board}});
        // The top panel is the content's backdrop: clear of the board, inside the screen.
        const PixelRect panel = At("Canvas/Hud/Top/Panel").PixelBounds();
        ExpectInside(panel, "the top panel");
        EXPECT_FALSE(Overlap(panel, board)) << Describe(panel) << " over the board " << Describe(board);
        // The lower region's anchor stands at a tenth of the screen height.
        const Camera& camera = engine->GetCamera();
        const float anchor = camera.WorldToPixel(At("BoardWorld/LowerAnchor").WorldPosition()).y;
        EXPECT_NEAR(anchor, 0.9f * static_cast<float>(camera.ScreenHeight()), 1.0f);
    }
    void Picture(const std::string& what) {
        const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "screen_fit";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(engine->Screenshot((folder / (what + "_" + GetParam().name + ".png")).string()));
    }
};

TEST_P(ScreenFit, TheMatchShowsTheWholeBoardAndItsInterfaceApart) {
    PlayLevel();
    ExpectMatchFits();
    Picture("match");
}

TEST_P(ScreenFit, AWindowResizedWhilePlayingReFitsInTheNextFrame) {
    PlayLevel();
    // To the other end of the range of shapes: a tall phone becomes a tablet, anything else a tall phone.
    const bool tall = GetParam().height > 2 * GetParam().width;
    const int width = tall ? 960 : 411;
    const int height = tall ? 720 : 960;
    engine->Resize(width, height);
    Frames(1);
    EXPECT_EQ(engine->GetCamera().ScreenWidth(), width);
    ExpectMatchFits();
    Picture("resized");
}

TEST_P(ScreenFit, TheCameraGoesBackWhenTheBoardIsCleared) {
    const float rest = engine->GetCamera().position.y;
    PlayLevel();
    EXPECT_TRUE(campaign->Match().View().Scaler().Fitted());
    campaign->Match().View().CleanViewObjects();
    EXPECT_FALSE(campaign->Match().View().Scaler().Fitted());
    EXPECT_FLOAT_EQ(engine->GetCamera().position.y, rest);
}

TEST_P(ScreenFit, TheMapShowsItsPartsApart) {
    menus->Menus().ActivateWindowByIndex(UIManagerMenus::kCampaign);
    Frames(30);
    ExpectApart(
        {"Adventure/Top", "Adventure/View", "Adventure/Online", "Adventure/RewardInfo", "Navigation/Bar"},
        {});
    Picture("map");
}

TEST_P(ScreenFit, TheHomeWindowShowsItsPartsApart) {
    menus->Menus().ActivateWindowByIndex(UIManagerMenus::kHome);
    Frames(30);
    ExpectApart({"TopBar/Coins", "TopBar/Tickets", "Home/Card", "Home/Progress/Town", "Home/Progress/Daily",
                 "Home/Play", "Navigation/Bar"},
                {});
    Picture("home");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFit,
                         ::testing::Values(Shape{"9x21", 411, 960}, Shape{"9x21_large", 540, 1260},
                                           Shape{"9x16", 540, 960}, Shape{"4x3", 960, 720}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace turfswap::test
