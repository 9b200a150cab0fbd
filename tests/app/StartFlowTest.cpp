// The way into the game, in process on the simulated clock with the game's
// own data: a first start shows the terms and holds the loader until they
// are accepted, then "Loading" with its dots, the main scene, the first-run
// welcome and, once a nickname is stored, the campaign map; a second start on
// the same store goes straight through the loader to the map; a tutorial
// plugged in plays before the welcome. Steps not plugged in are skipped with
// a line in the log.
#include "app/turfswap/GameStart.h"
#include "meta/NicknameRules.h"
#include "platform/engine/Button.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "tests/meta/StartFixture.h"
#include "tests/support/FakeRandom.h"

#include <SDL.h>

namespace turfswap::test {
namespace {

constexpr const char* kNoTutorial = "Start: no tutorial to play yet; skipped";
constexpr const char* kNoMap = "Start: the campaign map";

class StartFlowTest : public StartFixture {
protected:
    std::unique_ptr<GameStart> Start() {
        return std::make_unique<GameStart>(*engine, GamePaths{.assets = Assets(), .sounds = {}}, store, log,
                                           random, pages);
    }
    // Runs frames until the start reaches a step (at most `frames`); the loader's texts seen on the way.
    std::vector<std::string> RunTo(GameStart& start, GameStart::Step step, int frames = 400) {
        std::vector<std::string> texts;
        for (int i = 0; i < frames && start.Current() != step; ++i) {
            Step();
            if (SceneObject* o = engine->Find("Canvas/Loader/LoadingText"); o && o->ActiveInHierarchy())
                if (texts.empty() || texts.back() != o->Get<TextLabel>()->text)
                    texts.push_back(o->Get<TextLabel>()->text);
        }
        return texts;
    }
    uint32_t PixelAt(const std::string& path) {
        SceneObject* o = engine->Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return 0;
        const Vec2 p = o->PixelMatrix().Apply((o->RectMin() + o->RectMax()) * 0.5f);
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
        uint32_t px = 0;
        SDL_RenderReadPixels(engine->Render()->Sdl(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return px;
    }
    bool Loaded(const std::string& name) {
        for (const auto& s : engine->Scenes())
            if (s->name == name) return true;
        return false;
    }
    // A whole first start: the terms accepted, a nickname typed.
    void FirstStart(GameStart& start, const std::string& nickname) {
        Step(10);
        Click("Canvas/Terms/Card/Accept");
        RunTo(start, GameStart::Step::Welcome);
        ASSERT_EQ(start.Current(), GameStart::Step::Welcome);
        Step();
        Click("Welcome/Card/Name/Input");
        Type(nickname);
        Click("Welcome/Card/Continue");
    }

    SeededRandom random{7};
};

TEST_F(StartFlowTest, AFirstStartGoesFromTheTermsThroughTheLoaderToTheWelcome) {
    auto start = Start();
    Step(120);
    // The terms hold everything back.
    EXPECT_TRUE(start->Terms().TermsShown());
    EXPECT_EQ(start->Current(), GameStart::Step::Loader);
    EXPECT_EQ(start->Match(), nullptr);
    EXPECT_EQ(store.GetInt(Prefs::firstTime), 0);
    const uint32_t accept = PixelAt("Canvas/Terms/Card/Accept");
    EXPECT_GT((accept >> 8) & 0xFF, (accept >> 16) & 0xFF) << "the accept button is green";
    Click("Canvas/Terms/Card/PrivacyLink");
    EXPECT_EQ(pages.opened, std::vector<std::string>{start->Settings().pages.privacy});

    Click("Canvas/Terms/Card/Accept");
    const std::vector<std::string> texts = RunTo(*start, GameStart::Step::Welcome);
    ASSERT_EQ(start->Current(), GameStart::Step::Welcome);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading..."}));
    EXPECT_FALSE(Loaded("loader"));
    EXPECT_TRUE(Loaded("overlay"));
    EXPECT_EQ(store.GetInt(Prefs::firstTime), 1);  // set up once the terms were accepted
    EXPECT_EQ(store.GetString(Prefs::BestRegion), "us");
    EXPECT_TRUE(log.Has(kNoTutorial));
    ASSERT_NE(start->Welcome(), nullptr);
    EXPECT_TRUE(start->Welcome()->Shown());

    Step();
    Click("Welcome/Card/Name/Input");
    Type("Pip_");
    EXPECT_FALSE(start->Welcome()->continueButton->interactable);
    EXPECT_EQ(start->Welcome()->errorInfoText->text, NicknameRules::kSpecial);
    Key("backspace");
    Type("pa");
    EXPECT_TRUE(start->Welcome()->continueButton->interactable);
    EXPECT_TRUE(start->Menus()->Menus().IsLoading()) << "the menus wait for the welcome";
    Click("Welcome/Card/Continue");
    EXPECT_EQ(start->Current(), GameStart::Step::Map);
    EXPECT_FALSE(start->Menus()->Menus().IsLoading());
    EXPECT_EQ(store.GetString(Prefs::OwnNickName), "Pippa");
    EXPECT_FALSE(start->Welcome()->Shown());
    EXPECT_TRUE(log.Has(kNoMap));
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(StartFlowTest, ASecondStartSkipsTheTermsAndTheWelcome) {
    {
        auto first = Start();
        FirstStart(*first, "Pippa");
        ASSERT_EQ(first->Current(), GameStart::Step::Map);
    }
    SetUp();  // a fresh engine on the same store
    const int32_t coins = store.GetInt(Prefs::coins);
    auto start = Start();
    Step();
    EXPECT_FALSE(start->Terms().TermsShown());
    RunTo(*start, GameStart::Step::Map);
    EXPECT_EQ(start->Current(), GameStart::Step::Map);
    EXPECT_FALSE(start->Welcome()->Shown());
    EXPECT_EQ(store.GetString(Prefs::OwnNickName), "Pippa");
    EXPECT_EQ(store.GetInt(Prefs::coins), coins);  // no second first-time set-up
}

TEST_F(StartFlowTest, APluggedInTutorialPlaysBeforeTheWelcomeAndTheMapOpensAfter) {
    auto start = Start();
    std::function<void()> tutorialDone;
    int maps = 0;
    start->SetSteps({.tutorial = [&](std::function<void()> done) { tutorialDone = std::move(done); },
                     .map = [&] { ++maps; }});
    Step(10);
    Click("Canvas/Terms/Card/Accept");
    RunTo(*start, GameStart::Step::Tutorial);
    Step(30);
    ASSERT_TRUE(tutorialDone);
    EXPECT_EQ(start->Current(), GameStart::Step::Tutorial);
    EXPECT_FALSE(start->Welcome()->Shown());
    store.SetInt(Prefs::TutorialDone, 1);
    tutorialDone();
    EXPECT_EQ(start->Current(), GameStart::Step::Welcome);
    Step();
    Click("Welcome/Card/Continue");  // the proposed nickname will do
    EXPECT_EQ(maps, 1);
    EXPECT_FALSE(store.GetString(Prefs::OwnNickName).empty());
    EXPECT_FALSE(log.Has(kNoTutorial));
    EXPECT_FALSE(log.Has(kNoMap));
}

TEST_F(StartFlowTest, TheDebugCodesWorkOnTheMainScene) {
    auto start = Start();
    FirstStart(*start, "Pippa");
    ASSERT_EQ(start->Current(), GameStart::Step::Map);
    // The map covers the main scene: its top bar carries the tap strips there.
    const int32_t coins = store.GetInt(Prefs::coins);
    for (char d : std::string("15432543")) Click(std::string("Adventure/Top/DebugTaps/Tap") + d);
    EXPECT_EQ(store.GetInt(Prefs::coins), coins + 10000);
    for (char d : std::string("31552325")) Click(std::string("Adventure/Top/DebugTaps/Tap") + d);
    EXPECT_TRUE(engine->QuitRequested());
    EXPECT_EQ(store.GetInt(Prefs::firstTime), 0);  // wiped: the next start shows the terms again
}

}  // namespace
}  // namespace turfswap::test
