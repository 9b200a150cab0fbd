// The match screen as the player sees it, drawn headless around a stand-in
// board: the player colours sit where they belong, the board's band stays
// free of the interface, and the pictures are written next to the test for
// a look (match_hud_*.png in the test's build folder).
#include "platform/engine/Renderer.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "tests/match/UIManagerFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

class UIManagerPicture : public UIManagerTest {
protected:
    // Grey tiles where the board view would draw a 7 x 7 board.
    void DrawStandInBoard() {
        SceneObject& world = *ui->boardWorld;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) {
                auto tile = std::make_unique<SceneObject>("Tile");
                tile->position = {(x - 3) * 0.6f, -0.65f + (y - 3) * 0.6f};
                tile->size = {0.56f, 0.56f};
                auto sprite = std::make_unique<SpriteRenderer>();
                sprite->image = "tile.svg";
                sprite->color = x < 2 && y < 2 ? Color{0.18f, 0.5f, 0.93f, 1}
                                               : (x > 4 && y > 4 ? Color{0.95f, 0.35f, 0.29f, 1}
                                                                 : Color{0.36f, 0.41f, 0.52f, 1});
                sprite->layer = "Board";
                tile->Add(std::move(sprite));
                world.AddChild(std::move(tile));
            }
    }
    uint32_t PixelAt(int x, int y) {
        SDL_Rect r{x, y, 1, 1};
        uint32_t px = 0;
        SDL_RenderReadPixels(engine->Render()->Sdl(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return px & 0xFFFFFF;
    }
    // The pixel at the centre of a bound object's rectangle.
    uint32_t CentreOf(const SceneObject& o) {
        const Vec2 p = o.PixelMatrix().Apply((o.RectMin() + o.RectMax()) * 0.5f);
        return PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    void Save(const std::string& name) {
        EXPECT_TRUE(
            engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/match_hud_" + name + ".png"));
    }
};

int Red(uint32_t px) {
    return static_cast<int>((px >> 16) & 0xFF);
}
int Green(uint32_t px) {
    return static_cast<int>((px >> 8) & 0xFF);
}
int Blue(uint32_t px) {
    return static_cast<int>(px & 0xFF);
}
// Blue or orange-red in hue, lit or dimmed.
bool Bluish(uint32_t px) {
    return Blue(px) > Red(px) + 0x40 && Blue(px) > Green(px) + 0x10;
}
bool Reddish(uint32_t px) {
    return Red(px) > Green(px) + 0x20 && Red(px) > Blue(px) + 0x10;
}

TEST_F(UIManagerPicture, PlayerColoursAroundAFreeBoard) {
    DrawStandInBoard();
    StartOffline(2);
    ui->ToggleRulesIngame(2);
    view.counts = {6, 4, 39};
    Step(30);
    Save("offline");
    // The badges' edges away from their numbers show the player colours.
    const SceneObject& left = ui->leftBadge->Owner();
    const SceneObject& right = ui->rightBadge->Owner();
    const Vec2 l = left.PixelMatrix().Apply({left.RectMin().x + 8, 0});
    const Vec2 r = right.PixelMatrix().Apply({right.RectMax().x - 8, 0});
    const uint32_t leftEdge = PixelAt(static_cast<int>(l.x), static_cast<int>(l.y));
    const uint32_t rightEdge = PixelAt(static_cast<int>(r.x), static_cast<int>(r.y));
    EXPECT_TRUE(Bluish(leftEdge)) << std::hex << leftEdge;
    EXPECT_TRUE(Reddish(rightEdge)) << std::hex << rightEdge;
    // Between the board's top and bottom rows nothing of the interface is drawn at the sides.
    const uint32_t background = 0x1B2233;
    for (int y = 345; y < 740; y += 15) {
        EXPECT_EQ(PixelAt(4, y), background) << "row " << y;
        EXPECT_EQ(PixelAt(535, y), background) << "row " << y;
    }

    engine->Resize(540, 1170);
    Step(2);
    Save("tall");
    engine->Resize(768, 1024);
    Step(2);
    Save("wide");
    engine->Resize(540, 960);
    Step(2);
    // The rules panel opens over the middle of the board.
    const uint32_t boardMiddle = CentreOf(*ui->inGameRuleText);
    engine->CallOperation("UIManager.ShowRules");
    Step(2);
    Save("rules");
    EXPECT_NE(CentreOf(*ui->inGameRuleText), boardMiddle);
    EXPECT_EQ(CentreOf(*ui->inGameRuleText), 0xFFFFFFu);
}

TEST_F(UIManagerPicture, OnlineOpponentsTurnAndResult) {
    DrawStandInBoard();
    StartOnline(true);
    view.counts = {22, 27, 0};
    view.dominance = {0.45f, 0.55f};
    view.visualTurn = 2;
    room.turnNumber = 1;
    ui->TurnChangeCompleted();
    EXPECT_FALSE(ui->TurnNoticeShowing());
    manager->turnStartStamp = -23500;  // 6.5 s of the turn left
    ui->ShowNotice("notice.turnPasses");
    Step(20);
    Save("online");
    EXPECT_EQ(ui->timerText->text, "6");

    ui->LaunchWinCanvas(true);
    Step(60);  // the end screen's clip has brought in every part
    Save("result");
    const SceneObject& button = *engine->Find("End/Banner/PlayAgain");
    const Vec2 b =
        button.PixelMatrix().Apply({button.RectMin().x + 30, (button.RectMin().y + button.RectMax().y) / 2});
    const uint32_t green = PixelAt(static_cast<int>(b.x), static_cast<int>(b.y));
    EXPECT_GT(Green(green), Red(green) + 0x40) << std::hex << green;
}

}  // namespace
}  // namespace turfswap::test
