// A new player's first start, in process on the simulated clock with the
// game's own data and the real steps: the terms accepted, the tutorial's three
// boards played by swiping the moves its finger shows, the welcome given a
// nickname, then the campaign map; the first level played from its pop-up
// (the computer plays the player's side) until it is won, back on the map its
// first-win coins paid once and the next level open, and all of it still there
// when the game starts again.
#include "app/turfswap/GameStart.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "tests/meta/StartFixture.h"
#include "tests/support/FakeRandom.h"
#include "view/Controls.h"

namespace turfswap::test {
namespace {

class FirstPlay : public StartFixture {
protected:
    // A small picture: the whole first level is played on it.
    FirstPlay() {
        width = 180;
        height = 320;
    }
    void TearDown() override {
        engine.reset();
        Grid::viewLayout = GridViewLayout{};
        Grid::width = Grid::heigth = Grid::kDefaultSize;
    }
    std::unique_ptr<GameStart> Start() {
        auto start = std::make_unique<GameStart>(*engine, GamePaths{.assets = Assets(), .sounds = {}}, store,
                                                 log, random, pages);
        start->UseMatchTutorial();
        return start;
    }
    // Frames until the start reaches a step, at most `frames`.
    void RunTo(GameStart& start, GameStart::Step step, int frames = 600) {
        for (int i = 0; i < frames && start.Current() != step; ++i) Step();
    }
    // Plays the tutorial as a player who follows its finger; the number of swipes made.
    int PlayTutorial(MatchScene& match, int frames = 200 * 60) {
        int swipes = 0;
        Tutorial& guide = match.Guide();
        for (int i = 0; i < frames && !guide.Disabled; ++i) {
            MoveManager& manager = match.Manager();
            if (manager.gameOver && match.Screen().winCanvas->activeSelf)
                engine->CallOperation("WinScript.PlayAgain");
            const bool mayMove = manager.gameStarted && !manager.gameOver && match.Board().turn == 1 &&
                                 match.View().visualTurn == 1 && !match.Queue().queueExists() &&
                                 !Controls::instance->lockControls && !match.Screen().TurnNoticeShowing();
            if (!mayMove || !guide.fingerShown) {
                Step();
                continue;
            }
            SwipeWorld(*engine, guide.fingerStart, guide.fingerEnd);
            ++swipes;
        }
        return swipes;
    }

    // Plays level 0 from its pop-up until the end screen hands back to the map; whether it was won.
    bool PlayFirstLevel(GameStart& start) {
        Click("Adventure/View/Content/Map0/City/Info0");
        EXPECT_TRUE(engine->Find("Adventure/Popup")->ActiveInHierarchy())
            << "the level's box opens its pop-up";
        Click("Adventure/Popup/Box/Play");
        MatchScene& match = *start.Match();
        match.Manager().autoplay = true;
        for (int i = 0; i < 30'000 && !(match.Manager().gameOver && match.Screen().winCanvas->activeSelf);
             ++i)
            Step();
        EXPECT_TRUE(match.Manager().gameOver) << "the level did not end";
        const bool won = store.GetInt(Prefs::Key(Prefs::ChallengeProgresses, 0)) > 0;
        Step(120);
        Click("End/Banner/PlayAgain");
        Step(2);
        EXPECT_TRUE(start.Campaign()->Map().IsOpen()) << "the end screen goes back to the map";
        return won;
    }

    SeededRandom random{11};
};

TEST_F(FirstPlay, TermsTutorialWelcomeMapAndTheFirstLevelWonAndKept) {
    auto start = Start();
    Step(10);
    Click("Canvas/Terms/Card/Accept");
    RunTo(*start, GameStart::Step::Tutorial);
    ASSERT_EQ(start->Current(), GameStart::Step::Tutorial);
    ASSERT_NE(start->Match(), nullptr);
    Step();
    EXPECT_TRUE(start->Match()->Board().tutorial);
    EXPECT_EQ(Grid::width, 5);
    EXPECT_EQ(Grid::heigth, 3);

    const int swipes = PlayTutorial(*start->Match());
    EXPECT_GE(swipes, 3);
    EXPECT_EQ(store.GetInt(Prefs::TutorialDone), 1);
    RunTo(*start, GameStart::Step::Welcome);
    ASSERT_EQ(start->Current(), GameStart::Step::Welcome);
    Step();
    Click("Welcome/Card/Name/Input");
    Type("Pippa");
    Click("Welcome/Card/Continue");
    EXPECT_EQ(start->Current(), GameStart::Step::Map);
    EXPECT_EQ(store.GetString(Prefs::OwnNickName), "Pippa");
    ASSERT_TRUE(start->Campaign()->Map().IsOpen());
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::ChallengeUnlocked, 1)), 0);

    // Level 0 until it is won (the computer on the player's side may lose a match).
    const int32_t coins = store.GetInt(Prefs::coins);
    bool won = false;
    for (int attempt = 0; attempt < 3 && !won; ++attempt) won = PlayFirstLevel(*start);
    ASSERT_TRUE(won);
    Step(5);
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::ChallengeUnlocked, 1)), 1) << "the next level opens";
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::ChallengeUnlocked, 0)), 2) << "the first win is paid";
    const int32_t paid = store.GetInt(Prefs::coins) - coins;
    EXPECT_GT(paid, 0);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    // Started again: straight through the loader to the map, the progress kept, nothing paid twice.
    start.reset();
    TearDown();
    SetUp();
    start = Start();
    RunTo(*start, GameStart::Step::Map);
    ASSERT_EQ(start->Current(), GameStart::Step::Map);
    Step(5);
    EXPECT_TRUE(start->Campaign()->Map().IsOpen());
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::ChallengeProgresses, 0)), 1);
    EXPECT_EQ(store.GetInt(Prefs::Key(Prefs::ChallengeUnlocked, 1)), 1);
    EXPECT_EQ(store.GetInt(Prefs::coins), coins + paid);
}

}  // namespace
}  // namespace turfswap::test
