// The loader scene and the overlay on the game's own screens: the "Loading"
// dots, the main scene loaded once next to the loader and the loader
// unloaded after it; the terms screen holding the loader on a first start;
// the one connection overlay over every screen with its progress bar and
// store link.
#include "meta/GameLoader.h"
#include "meta/Loading.h"
#include "meta/WebOpener.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "tests/meta/StartFixture.h"

namespace turfswap::test {
namespace {

const PageLinks kLinks{"https://pages.test/privacy", "https://pages.test/terms", "https://store.test/android",
                       "https://store.test/ios"};

class StartScreensTest : public StartFixture {
protected:
    void LoadLoader() { engine->LoadScene(GameLoader::kLoaderScene); }
    std::unique_ptr<GameLoader> MakeLoader() {
        return std::make_unique<GameLoader>(
            *engine, GameLoaderEvents{.mainLoaded = [this](Scene& s) { mainLoads.push_back(s.name); },
                                      .loaderUnloaded = [this] { ++unloads; }});
    }
    bool Loaded(const std::string& name) {
        for (const auto& s : engine->Scenes())
            if (s->name == name) return true;
        return false;
    }
    std::vector<std::string> mainLoads;
    int unloads = 0;
};

TEST_F(StartScreensTest, TheDotsCountUpEveryThirdOfASecondAndStartAgain) {
    LoadLoader();
    auto loader = MakeLoader();
    loader->SceneLoaded();  // too early: nothing is loaded yet
    std::vector<std::string> shown{loader->loadingText->text};
    for (int frame = 0; frame < 80 && loader->loadingText; ++frame) {
        Step();
        if (loader->loadingText && loader->loadingText->text != shown.back())
            shown.push_back(loader->loadingText->text);
    }
    const std::vector<std::string> cycle = {"Loading", "Loading.", "Loading..", "Loading...", "Loading"};
    ASSERT_GE(shown.size(), cycle.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 5), cycle);
}

TEST_F(StartScreensTest, TheMainSceneLoadsOnceNextToTheLoaderWhichGoesAfterIt) {
    LoadLoader();
    auto loader = MakeLoader();
    int frames = 0;
    for (; frames < 60 && !loader->loadingStarted; ++frames) Step();
    EXPECT_GE(frames, 29);  // the animation's load event, half a second in
    ASSERT_TRUE(loader->loadingStarted);
    EXPECT_EQ(engine->Find("Canvas/Loader")->Get<Animator>()->speed, 0);  // waits for the load
    EXPECT_TRUE(mainLoads.empty());
    Step(2);
    ASSERT_EQ(mainLoads, std::vector<std::string>{"match"});
    EXPECT_TRUE(Loaded("loader"));
    loader->LoadScene();  // a second call changes nothing
    Step(1);
    EXPECT_EQ(engine->Find("Canvas/Loader")->Get<Animator>()->speed, 1);
    EXPECT_EQ(unloads, 0);
    Step(60);  // the animation's unload event
    EXPECT_EQ(mainLoads.size(), 1u);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(loader->Unloaded());
    EXPECT_FALSE(Loaded("loader"));
    EXPECT_TRUE(Loaded("match"));
    Step(5);  // the loader's objects are gone and nothing reaches for them
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(StartScreensTest, TheTermsHoldTheLoaderOnAFirstStartUntilAccepted) {
    LoadLoader();
    WebOpener terms(*engine, store, pages, kLinks);
    auto loader = MakeLoader();
    EXPECT_TRUE(terms.TermsShown());
    EXPECT_FALSE(terms.loaderCanvas->activeSelf);
    Step(200);
    EXPECT_FALSE(loader->loadingStarted);
    EXPECT_EQ(loader->loadingText->text, "Loading");  // the dots wait too
    Click("Canvas/Terms/Card/TermsLink");
    Click("Canvas/Terms/Card/PrivacyLink");
    EXPECT_EQ(pages.opened, (std::vector<std::string>{kLinks.terms, kLinks.privacy}));
    Click("Canvas/Terms/Card/Accept");
    EXPECT_FALSE(terms.TermsShown());
    EXPECT_TRUE(terms.loaderCanvas->activeSelf);
    Step(60);
    EXPECT_EQ(mainLoads.size(), 1u);
}

TEST_F(StartScreensTest, ALaterStartHidesTheTerms) {
    store.SetInt(Prefs::firstTime, 1);
    LoadLoader();
    WebOpener terms(*engine, store, pages, kLinks);
    EXPECT_FALSE(terms.TermsShown());
    EXPECT_TRUE(terms.loaderCanvas->activeSelf);
}

class FixedProgress : public LoadingProgress {
public:
    float GetPercentage() const override { return value; }
    float value = 0;
};

TEST_F(StartScreensTest, OneOverlayStaysOverEveryScreenAndFollowsTheConnection) {
    LoadLoader();
    engine->LoadSceneAdditive("overlay");
    FixedProgress progress;
    Loading overlay(*engine, LoadingServices{pages, kLinks, &progress});
    Loading second(*engine, LoadingServices{pages, kLinks, nullptr});
    EXPECT_TRUE(overlay.Live());
    EXPECT_FALSE(second.Live());
    EXPECT_EQ(Loading::instance, &overlay);
    EXPECT_EQ(second.loadingCanvas, nullptr);

    engine->LoadScene("match");  // a screen in place of all the others
    EXPECT_TRUE(Loaded("overlay"));
    EXPECT_FALSE(Loaded("loader"));

    EXPECT_FALSE(overlay.loadingCanvas->activeSelf);
    progress.value = 0.5f;
    Step();
    EXPECT_EQ(overlay.loadingSlider->Value(), 0);  // hidden: the bar is left alone
    overlay.ActivateLoading(true);
    Step();
    EXPECT_FLOAT_EQ(overlay.loadingSlider->Value(), 0.5f);
    progress.value = 0.75f;
    Step();
    EXPECT_FLOAT_EQ(overlay.loadingSlider->Value(), 0.75f);
    overlay.ActivateLoading(false);
    EXPECT_FALSE(overlay.loadingCanvas->activeSelf);
}

TEST_F(StartScreensTest, TheUpdateButtonOpensThePlatformsStorePage) {
    engine->LoadScene("overlay");
    Loading overlay(*engine, LoadingServices{pages, kLinks});
    EXPECT_FALSE(overlay.updateCanvas->activeSelf);
    overlay.ShowUpdate();  // as the connection shows it
    EXPECT_TRUE(overlay.updateCanvas->activeSelf);
    Step();
    overlay.platform = "Android";
    Click("Canvas/Update/Card/UpdateButton");
    overlay.platform = "iOS";
    Click("Canvas/Update/Card/UpdateButton");
    overlay.platform = "Linux";  // no store page
    Click("Canvas/Update/Card/UpdateButton");
    EXPECT_EQ(pages.opened, (std::vector<std::string>{kLinks.storeAndroid, kLinks.storeIos}));
}

}  // namespace
}  // namespace turfswap::test
