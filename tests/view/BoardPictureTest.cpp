// The board as the player sees it, drawn headless and saved as pictures in
// the test's build folder (board_idle.png, board_mirrored.png): every colour,
// both players' specials, owned and grey tiles, and a hint finger. The test
// holds that the board is drawn where it should be and that the colours of
// the tiles read apart.
#include "tests/view/ViewFixture.h"

#include "platform/engine/Renderer.h"
#include "platform/engine/SpriteRenderer.h"

#include <SDL.h>

#include <filesystem>

namespace turfswap::test {
namespace {

const Picture kColors{"123451234", "234512345", "345123451", "451234512", "512345123",
                      "123451234", "234512345", "345123451", "451234512"};
const Picture kSpecials{".........", ".c.....H.", ".........", "...s..V..", ".........",
                        "..C...h..", ".........", ".v..S..C.", "........."};
const Picture kTiles{"000002222", "000002222", "000000222", "000000022", "000000000",
                     "110000000", "111000000", "111100000", "111110000"};

class BoardPictureTest : public ViewTest {
protected:
    BoardPictureTest() {
        width = 540;
        height = 960;
    }
    uint32_t PixelAt(Vec2 world) {
        const Vec2 p = Pixel(world);
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
        uint32_t px = 0;
        SDL_RenderReadPixels(engine->Render()->Sdl(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return px;
    }
    std::string Save(const std::string& name) {
        const std::string file = (std::filesystem::path(TURFSWAP_TEST_OUTPUT_DIR) / name).string();
        EXPECT_TRUE(engine->Screenshot(file));
        return file;
    }
    void ShowBoard() {
        StartMatch(kColors, kSpecials, kTiles);
        view->SetSpawnAnims();
        Step(120);  // the pop-in is over
        view->SpawnSoloFinger({4, 4, 5, 4}, true);
        Step(30);
    }
};

// Channels of a 0xAARRGGBB pixel.
int Red(uint32_t px) {
    return (px >> 16) & 0xFF;
}
int Blue(uint32_t px) {
    return px & 0xFF;
}

TEST_F(BoardPictureTest, IdleBoardIsDrawnAndItsTilesReadApart) {
    ShowBoard();
    Save("board_idle.png");
    // A tile beside its (narrow) block: player 1 blue, player 2 orange-red.
    const float edge = 0.4f * Grid::viewLayout.gridStep;
    const uint32_t own = PixelAt(Shown(0, 0) + Vec2{-edge, 0});
    const uint32_t other = PixelAt(Shown(8, 8) + Vec2{-edge, 0});
    EXPECT_GT(Blue(own), Red(own) + 60) << std::hex << own;
    EXPECT_GT(Red(other), Blue(other) + 60) << std::hex << other;
    // Outside the board the camera's background shows.
    const uint32_t outside = PixelAt({0, 4.6f});
    EXPECT_LT(Red(outside) + Blue(outside), 120) << std::hex << outside;
}

TEST_F(BoardPictureTest, MirroredBoardIsDrawnForTheSecondPlayer) {
    StartMatch(kColors, kSpecials, kTiles);
    view->FlipVisuals();
    view->LinkVisualsToCurrentState(false);
    view->SetSpawnAnims();
    Step(120);
    Save("board_mirrored.png");
    // The second player's tiles, on the right of the shared board, show on the left in the first colour.
    const float edge = 0.4f * Grid::viewLayout.gridStep;
    const uint32_t own = PixelAt(Shown(8, 8) + Vec2{edge, 0});
    EXPECT_GT(Blue(own), Red(own) + 60) << std::hex << own;
}

TEST_F(BoardPictureTest, MoveIsDrawnWhileItPlays) {
    board->SetUpBoard(9, 77, 0);
    for (int32_t row = 0; row < 9; ++row)
        for (int32_t x = 0; x < 9; ++x)
            board->Tile(x, 8 - row) = kTiles[static_cast<size_t>(row)][static_cast<size_t>(x)] - '0';
    manager->PreGameSetup(false);
    view->LoadUpGameVisuals();
    view->SetUpVisualEvent();
    view->LinkVisualsToCurrentState(false);
    manager->StartTheGame();
    view->SetSpawnAnims();
    view->extraWaitBetweenExpl = 0;
    Step(120);
    const std::optional<Move> move = FirstAcceptedSwap(*board);
    ASSERT_TRUE(move);
    ASSERT_TRUE(board->MakeMove((*move)[0], (*move)[1], (*move)[2], (*move)[3]));
    // Into the first cascade step, while tiles fill and blocks fall.
    const int length = queue->queueLenght();
    for (int frame = 0; frame < 200 && (queue->queueLenght() == length || view->visualTransition < 0.7f);
         ++frame)
        Step();
    EXPECT_FALSE(view->tileAnims.empty());
    Save("board_move.png");
}

}  // namespace
}  // namespace turfswap::test
