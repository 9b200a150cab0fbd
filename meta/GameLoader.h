// The loader of the loader scene (scene 0): an animated "Loading" text (one
// dot more every 0.33 s, then none again) while the main scene (scene 1) is
// loaded next to it, after which the loader scene is unloaded. The loader's
// own animation calls LoadScene (the animation waits, paused, until the main
// scene is there) and, once it plays on, SceneLoaded. A second LoadScene is
// ignored. The game hears when the main scene is there, to make its
// controllers, and when the loader scene is gone.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ScreenBindings.h"

#include <functional>
#include <string>
#include <vector>

namespace turfswap {

class Animator;
class Engine;
class Scene;
class TextLabel;

struct GameLoaderEvents {
    std::function<void(Scene& main)> mainLoaded;  // the main scene's objects are there
    std::function<void()> loaderUnloaded;         // the loader scene is gone
};

class GameLoader : public Behaviour {
public:
    static constexpr int kLoaderScene = 0;
    static constexpr int kMainScene = 1;
    static constexpr float kTickSeconds = 0.33f;
    static constexpr int kMostTicks = 3;

    TextLabel* loadingText = nullptr;  // "Loading" and the dots
    std::string ticks;                 // the dots shown, "" to "..."
    float lastTick = 0;                // unscaled seconds since the last dot
    bool loadingStarted = false;       // LoadScene has run; never reset

    GameLoader(Engine& engine, GameLoaderEvents events);

    static const ScreenBindings<GameLoader>& Declaration();

    // Starts loading the main scene, once.
    void LoadScene();
    // Starts unloading the loader scene once the main scene is there.
    void SceneLoaded();
    // The dots.
    void Update(Engine& engine) override;

    bool MainSceneLoaded() const { return mainLoaded_; }
    bool Unloaded() const { return unloaded_; }
    // Why the main scene could not be loaded; empty while nothing went wrong.
    const std::string& Failure() const { return failure_; }

private:
    Routine LoadMain();
    Routine UnloadLoader();
    void ShowText();

    Engine& engine_;
    GameLoaderEvents events_;
    Animator* animator_ = nullptr;  // the loader's animation
    bool mainLoaded_ = false;
    bool unloading_ = false;
    bool unloaded_ = false;
    std::string failure_;

    std::vector<Registration> operations_;
    Registration behaviour_, routine_;
};

}  // namespace turfswap
