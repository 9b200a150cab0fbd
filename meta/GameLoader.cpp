#include "meta/GameLoader.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextLabel.h"

#include <exception>

namespace turfswap {

namespace {
constexpr const char* kLoadingWord = "Loading";
}

const ScreenBindings<GameLoader>& GameLoader::Declaration() {
    static const ScreenBindings<GameLoader> declaration = [] {
        ScreenBindings<GameLoader> d("GameLoader", "loader");
        d.Bind("Canvas/Loader", &GameLoader::animator_)
            .Bind("Canvas/Loader/LoadingText", &GameLoader::loadingText)
            .Operation("GameLoader.LoadScene", &GameLoader::LoadScene)
            .Operation("GameLoader.SceneLoaded", &GameLoader::SceneLoaded);
        return d;
    }();
    return declaration;
}

GameLoader::GameLoader(Engine& engine, GameLoaderEvents events)
    : engine_(engine), events_(std::move(events)) {
    const ScreenBindings<GameLoader>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    declaration.Resolve(engine, *this);
    ShowText();
    behaviour_ = engine.AddBehaviour(*this);
}

void GameLoader::ShowText() {
    loadingText->text = kLoadingWord + ticks;
}

void GameLoader::Update(Engine& engine) {
    // Hidden (behind the terms screen) the loader waits, dots and all.
    if (!loadingText->Owner().ActiveInHierarchy()) return;
    lastTick += engine.Clock().UnscaledDeltaTime();
    if (lastTick > kTickSeconds) {
        lastTick = 0;
        ticks += '.';
        if (static_cast<int>(ticks.size()) > kMostTicks) ticks.clear();
    }
    ShowText();
}

void GameLoader::LoadScene() {
    if (loadingStarted) return;
    loadingStarted = true;
    animator_->speed = 0;
    routine_ = engine_.StartRoutine(LoadMain());
}

Routine GameLoader::LoadMain() {
    co_await NextFrame{};
    try {
        Scene& main = engine_.LoadSceneAdditive(kMainScene);
        if (events_.mainLoaded) events_.mainLoaded(main);
    } catch (const std::exception& e) {
        // A broken main scene cannot be played: say what is wrong and end the game.
        failure_ = e.what();
        engine_.LogError("The main scene cannot be loaded: " + failure_);
        engine_.Quit();
        co_return;
    }
    mainLoaded_ = true;
    co_await NextFrame{};
    animator_->speed = 1;
}

void GameLoader::SceneLoaded() {
    // The animation may pass its second event only once the main scene is there.
    if (!mainLoaded_ || unloading_) return;
    unloading_ = true;
    routine_ = engine_.StartRoutine(UnloadLoader());
}

Routine GameLoader::UnloadLoader() {
    co_await NextFrame{};
    // The loader's objects go with its scene: nothing here touches them again.
    behaviour_ = {};
    animator_ = nullptr;
    loadingText = nullptr;
    engine_.UnloadScene(kLoaderScene);
    co_await NextFrame{};
    unloaded_ = true;
    if (events_.loaderUnloaded) events_.loaderUnloaded();
}

}  // namespace turfswap
