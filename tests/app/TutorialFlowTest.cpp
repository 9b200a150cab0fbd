// The tutorial in the game's match scene, headless on the simulated clock: a
// player who swipes the move the looping finger shows plays the three boards
// to their end, leaving each end screen with its button; the instruction line
// advances with the moves, the finger waits three seconds and no more, every
// progression event goes out once, and the end stores the tutorial as done.
#include "app/turfswap/MatchScene.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerSecond = 60;

class TutorialFlow : public ::testing::Test {
protected:
    void SetUp() override {
        EngineSettings settings;
        settings.windowWidth = 180;
        settings.windowHeight = 320;
        engine = std::make_unique<Engine>(settings, TURFSWAP_ASSETS,
                                          EngineServices{.log = &log, .random = &random, .store = &store});
        std::string error;
        ASSERT_TRUE(engine->Start(DisplayMode::Headless, &error)) << error;
        scene = std::make_unique<MatchScene>(*engine, GamePaths{TURFSWAP_ASSETS, TURFSWAP_SOUNDS}, store, log,
                                             random);
        scene->SetOnTutorialDone([this] { ++finished; });
    }
    void TearDown() override {
        scene.reset();
        engine.reset();
        Grid::viewLayout = GridViewLayout{};
        Grid::width = Grid::heigth = Grid::kDefaultSize;
    }

    Tutorial& Guide() { return scene->Guide(); }
    void Step() {
        engine->GetInput().BeginFrame();
        engine->Frame(kFrame);
        Watch();
    }
    void Pointer(void (Input::*edge)(Vec2), Vec2 world) {
        engine->GetInput().BeginFrame();
        (engine->GetInput().*edge)(engine->GetCamera().WorldToPixel(world));
        engine->Frame(kFrame);
        Watch();
    }
    // After every frame: no finger before three seconds without a move, one right after
    // on the player's turn; and the instruction lines as they come.
    void Watch() {
        if (Guide().movesMade != lastMoves || Guide().current != lastBoard) sinceMove = -1;
        lastMoves = Guide().movesMade;
        lastBoard = Guide().current;
        ++sinceMove;
        const bool playing = scene->Manager().gameStarted && !scene->Manager().gameOver;
        if (sinceMove < 3 * kFramesPerSecond) {
            EXPECT_FALSE(Guide().fingerShown) << sinceMove << " frames after a move";
        } else if (sinceMove > 3 * kFramesPerSecond && playing && scene->Board().turn == 1) {
            EXPECT_TRUE(Guide().fingerShown) << sinceMove << " frames after a move";
        }
        if (!InfoLine().empty() && InfoLine() != linesSeen.back()) linesSeen.push_back(InfoLine());
    }
    // A swipe from one cell's place most of the way to its neighbour's.
    void Swipe(Vec2 from, Vec2 to) {
        Pointer(&Input::PointerPressed, from);
        Step();
        Pointer(&Input::PointerMoved, from + (to - from) * 0.6f);
        Step();
        Pointer(&Input::PointerReleased, from + (to - from) * 0.6f);
    }
    // The player may swipe: a match on, the player's turn shown, nothing playing or waiting.
    bool PlayerMayMove() {
        MoveManager& match = scene->Manager();
        return match.gameStarted && !match.gameOver && scene->Board().turn == 1 &&
               scene->View().visualTurn == 1 && !scene->Queue().queueExists() &&
               !Controls::instance->lockControls && !scene->Screen().TurnNoticeShowing();
    }
    std::string InfoLine() { return scene->GuideScreen().infoText->text; }
    int Progressions(int step) {
        return static_cast<int>(
            std::count(log.lines.begin(), log.lines.end(), "analytics progression " + std::to_string(step)));
    }

    int sinceMove = 0;  // frames since the last move or the board's start
    int32_t lastMoves = 0, lastBoard = -1;
    std::vector<std::string> linesSeen{""};

    RecordingLog log;
    SeededRandom random{5};
    MemoryStore store;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<MatchScene> scene;
    int finished = 0;
};

TEST_F(TutorialFlow, ThreeBoardsPlayedBySwipesEndWithTheTutorialStoredAsDone) {
    scene->StartTutorial();
    Step();
    ASSERT_EQ(Guide().current, 0);
    ASSERT_TRUE(scene->Board().tutorial);
    EXPECT_EQ(Grid::width, 5);
    EXPECT_EQ(Grid::heigth, 3);
    EXPECT_EQ(InfoLine(), engine->Texts().Get(Guide().infoTexts[0]));

    std::vector<int> boardOfMove;  // the board each swipe was made on
    int endScreens = 0;
    for (int frame = 0; frame < 200 * kFramesPerSecond && !Guide().Disabled; ++frame) {
        MoveManager& match = scene->Manager();
        if (match.gameOver && scene->Screen().winCanvas->activeSelf) {
            ++endScreens;
            engine->CallOperation("WinScript.PlayAgain");
        }
        if (!PlayerMayMove() || !Guide().fingerShown) {
            Step();
            continue;
        }
        const int32_t before = Guide().movesMade;
        boardOfMove.push_back(Guide().current);
        Swipe(Guide().fingerStart, Guide().fingerEnd);
        ASSERT_EQ(Guide().movesMade, before + 1) << "the finger's move was refused";
        EXPECT_FALSE(Guide().fingerShown) << "an accepted move takes the finger away";
    }
    ASSERT_TRUE(Guide().Disabled) << "the tutorial did not end; board " << Guide().current << ", moves "
                                  << Guide().movesMade;
    EXPECT_EQ(Guide().current, 3);
    EXPECT_EQ(endScreens, 3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(store.GetInt(Prefs::TutorialDone), 1);
    EXPECT_EQ(store.GetInt(std::string(Prefs::ChallengeUnlocked) + "0"), 1);
    for (int step = 0; step <= 3; ++step) EXPECT_EQ(Progressions(step), 1) << "progression " << step;
    // Every board was played by swipes, in order.
    for (int board = 0; board < 3; ++board)
        EXPECT_NE(std::find(boardOfMove.begin(), boardOfMove.end(), board), boardOfMove.end()) << board;
    EXPECT_TRUE(std::is_sorted(boardOfMove.begin(), boardOfMove.end()));
    // The instruction line moved on with the moves, one line after another, to the last.
    linesSeen.erase(linesSeen.begin());
    ASSERT_EQ(linesSeen.size(), Guide().infoTexts.size());
    for (size_t i = 0; i < linesSeen.size(); ++i)
        EXPECT_EQ(linesSeen[i], engine->Texts().Get(Guide().infoTexts[i])) << i;
    EXPECT_FALSE(scene->GuideScreen().layer->activeSelf);
    // The frames after the end start nothing new.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FALSE(scene->Manager().gameStarted);
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace turfswap::test
