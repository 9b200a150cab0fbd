// The tutorial in the game's match scene, headless on the simulated clock: a
// player who swipes the move the looping finger shows plays the three boards
// to their end, leaving each end screen with its button; the instruction line
// advances with the moves, the finger waits three seconds and no more, every
// progression event goes out once, and the end stores the tutorial as done.
#include "app/turfswap/MatchScene.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "tests/support/EngineInput.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"
#include "view/BoardEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerSecond = 60;

// Counts the flyers a move asks for, by the tutorial board it was on.
class FlyerCount final : public BoardEffects {
public:
    void SpawnFlyer(const BlockVisual&, const std::string&, int32_t) override {
        ++perBoard[static_cast<size_t>(std::clamp(Tutorial::instance->current, 0, 2))];
    }
    std::array<int, 3> perBoard{};
};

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
        if (Guide().current == 2 && scene->Board().turn == 2 && InfoLine().empty())
            blankWhileOpponentMoves = true;
    }
    // A swipe from one cell's place most of the way to its neighbour's.
    void Swipe(Vec2 from, Vec2 to) {
        SwipeWorld(*engine, from, to, [this] { Watch(); });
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
    bool blankWhileOpponentMoves = false;

    RecordingLog log;
    SeededRandom random{5};
    MemoryStore store;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<MatchScene> scene;
    int finished = 0;
};

TEST_F(TutorialFlow, ThreeBoardsPlayedBySwipesEndWithTheTutorialStoredAsDone) {
    FlyerCount flyers;
    scene->View().SetEffects(&flyers);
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
    EXPECT_TRUE(blankWhileOpponentMoves) << "the line stays while the opponent moves";
    // Nothing flies to the counters on the first board; tiles do from the second on.
    EXPECT_EQ(flyers.perBoard[0], 0);
    EXPECT_GT(flyers.perBoard[1] + flyers.perBoard[2], 0);
    scene->View().SetEffects(nullptr);
    EXPECT_FALSE(scene->GuideScreen().layer->activeSelf);
    EXPECT_FALSE(scene->Board().tutorial) << "the next match is no tutorial board";
    // The frames after the end start nothing new.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FALSE(scene->Manager().gameStarted);
    EXPECT_EQ(finished, 1);
}

TEST_F(TutorialFlow, AStoredTutorialStaysOffAndAFreshPlayerGetsIt) {
    store.SetInt(Prefs::TutorialDone, 1);
    Guide().Start();
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_TRUE(Guide().Disabled);
    EXPECT_FALSE(scene->Manager().gameStarted);
    EXPECT_FALSE(scene->GuideScreen().layer->activeSelf);
    EXPECT_TRUE(log.lines.end() == std::find(log.lines.begin(), log.lines.end(), "analytics progression 0"));

    store.SetInt(Prefs::TutorialDone, 0);
    Guide().Start();
    Step();
    EXPECT_FALSE(Guide().Disabled);
    EXPECT_EQ(Guide().current, 0);
    EXPECT_TRUE(scene->Manager().gameStarted);
    EXPECT_TRUE(scene->GuideScreen().layer->activeSelf);
}

TEST_F(TutorialFlow, EachBoardStartsFromItsTablesAndRevealsItsParts) {
    const std::array<std::vector<int32_t>, 3> shown{{{3, 9}, {0, 3, 9, 11}, {0, 2, 3, 4, 6, 7, 9, 11}}};
    scene->StartTutorial();
    for (int32_t board = 0; board < 3; ++board) {
        // The board before it is left as if its end screen had been closed.
        Guide().current = board - 1;
        scene->Manager().ResetGame();
        Step();
        ASSERT_EQ(Guide().current, board);
        ASSERT_TRUE(scene->Manager().gameStarted);
        const TutorialBoard& table = Guide().Data().boards[static_cast<size_t>(board)];
        for (int32_t x = 0; x < 5; ++x) {
            for (int32_t y = 0; y < 3; ++y) {
                EXPECT_EQ(scene->Board().Block(x, y).colorType, table.blocks[x][y]) << board << ":" << x << y;
                EXPECT_EQ(scene->Board().Tile(x, y), table.tiles[x][y]) << board << ":" << x << y;
            }
        }
        for (int32_t element = 0; element < TutorialOverlay::kElements; ++element) {
            const bool want = std::count(shown[board].begin(), shown[board].end(), element) > 0;
            EXPECT_EQ(scene->GuideScreen().uiElements[element]->activeSelf, want) << board << ": " << element;
        }
        // Its refills come from its list, then from the generator.
        const int32_t saved = Guide().spawned;
        for (size_t i = 0; i < table.spawns.size(); ++i) EXPECT_EQ(Guide().GetNextSpawn(), table.spawns[i]);
        EXPECT_EQ(Guide().GetNextSpawn(), -1);
        Guide().spawned = saved;
    }
    // The third board brings a bomb for each side.
    const BlockData& theirs = scene->Board().Block(3, 0);
    const BlockData& ours = scene->Board().Block(4, 1);
    EXPECT_EQ(theirs.specialType, kSpecialSquareBomb);
    EXPECT_EQ(theirs.blockOwner, 2);
    EXPECT_EQ(ours.specialType, kSpecialSquareBomb);
    EXPECT_EQ(ours.blockOwner, 1);
}

TEST_F(TutorialFlow, TheLinesFollowTheMoveCount) {
    scene->StartTutorial();
    Step();
    // A swap that makes no run swaps back and counts for nothing.
    EXPECT_FALSE(scene->Board().MakeMove(0, 0, 1, 0));
    EXPECT_EQ(Guide().movesMade, 0);
    EXPECT_EQ(Guide().textIndex, 0);
    const std::string greys = engine->Texts().Get(Guide().Data().greysHint);
    const std::string target = engine->Texts().Get(Guide().Data().targetHint);
    struct Case {
        int32_t moves;     // movesMade after the move
        int32_t line;      // the instruction shown
        const char* hint;  // "greys", "target" or "" for the hint line as it was
    };
    for (const Case c : {Case{1, 1, ""}, Case{2, 2, ""}, Case{3, 2, ""}, Case{4, 3, ""}, Case{5, 4, "greys"},
                         Case{6, 5, "target"}, Case{7, 5, ""}, Case{8, 5, ""}, Case{9, 6, ""},
                         Case{10, 7, ""}, Case{11, 7, ""}}) {
        const std::string hintBefore = scene->GuideScreen().extraInfoText->text;
        Guide().MoveMade();
        ASSERT_EQ(Guide().movesMade, c.moves);
        EXPECT_EQ(Guide().textIndex, c.line) << "after move " << c.moves;
        EXPECT_EQ(InfoLine(), engine->Texts().Get(Guide().infoTexts[c.line])) << "after move " << c.moves;
        const std::string hint = std::string(c.hint) == "greys"    ? greys
                                 : std::string(c.hint) == "target" ? target
                                                                   : hintBefore;
        EXPECT_EQ(scene->GuideScreen().extraInfoText->text, hint) << "after move " << c.moves;
    }
    // Past the last line the instruction goes blank instead of reading past the list.
    Guide().textIndex = static_cast<int32_t>(Guide().infoTexts.size()) - 1;
    Guide().SetNextText();
    EXPECT_EQ(InfoLine(), "");
    EXPECT_FALSE(scene->GuideScreen().infoBox->activeSelf);
}

TEST_F(TutorialFlow, ABoardThatCannotStartStopsTheTutorialAndStoresNothing) {
    scene->StartTutorial();
    {
        // No shared generator: the board set-up refuses.
        SceneWiring broken(SceneWiring::CurrentWith([](SceneParts& parts) { parts.generator = nullptr; }));
        Step();
    }
    EXPECT_TRUE(Guide().Disabled);
    EXPECT_TRUE(log.HasError("Tutorial: board 0 cannot start"));
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(Guide().current, 0) << "the other boards are not burnt through";
    EXPECT_EQ(store.GetInt(Prefs::TutorialDone), 0);
    EXPECT_EQ(finished, 0);
}

TEST_F(TutorialFlow, TheTipLineChangesEachTimeTheEndScreenOpens) {
    SceneObject& end = *scene->Screen().winCanvas;
    std::vector<std::string> seen;
    for (int opening = 0; opening < 12; ++opening) {
        end.activeSelf = true;
        Step();
        seen.push_back(scene->Tips().tipText->text);
        end.activeSelf = false;
        Step();
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].rfind(TipManager::kHeader, 0), 0u) << seen[i];
        EXPECT_GT(seen[i].size(), std::string(TipManager::kHeader).size());
        if (i > 0) {
            EXPECT_NE(seen[i], seen[i - 1]) << "opening " << i;
        }
    }
}

}  // namespace
}  // namespace turfswap::test
