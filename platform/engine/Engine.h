// The game engine facade: the frame loop, the current scene, the camera and
// screen, the clock, input, delayed calls and routines, tweens, sound, and the
// outward services (key-value store, debug log, random source) handed in from
// the platform's other parts. The same loop runs in a window or headless (a
// software renderer without a window, a simulated clock, scripted input and
// screenshots), so tests drive whole scenes frame by frame.
#pragma once

#include "platform/engine/AudioSystem.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineSettings.h"
#include "platform/engine/FrameClock.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/ListenerList.h"
#include "platform/engine/Operations.h"
#include "platform/engine/Registration.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/TextTable.h"
#include "platform/engine/Tweener.h"
#include "rules/Services.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace turfswap {

class Renderer;

// The services the engine passes on; each may be absent.
struct EngineServices {
    DebugLog* log = nullptr;           // debug log (stderr when absent)
    PlatformRandom* random = nullptr;  // random ranges (particles spread evenly when absent)
    KeyValueStore* store = nullptr;    // persistent key-value store
};

enum class DisplayMode { Window, Headless };

class Engine {
public:
    static constexpr int kLastOrder = 1 << 30;  // update order of the board's playback driver

    Engine(EngineSettings settings, std::filesystem::path assetsDir, EngineServices services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens SDL, the renderer (a window, or an off-screen surface) and sound.
    // False with a reason when that fails.
    bool Start(DisplayMode mode, std::string* error);
    DisplayMode Mode() const { return mode_; }

    // The active scene: where new objects go and whose camera set-up is used.
    Scene& CurrentScene() { return *scenes_[active_]; }
    // Every loaded scene, in load order (drawn and updated in that order).
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    // Replaces every loaded scene with one, except those kept across loads, which stay
    // after it; the old ones are freed after this frame.
    void SetScene(std::unique_ptr<Scene> scene);
    // Loads assets/screens/<name>.json in place of every loaded scene (and, the
    // first time, the texts of assets/texts); throws DataError.
    Scene& LoadScene(const std::string& name);
    // The same by build index (the position in engine.json's "scenes").
    Scene& LoadScene(int buildIndex);
    // Loads a screen next to the loaded ones (by name or build index); the
    // active scene stays active. Throws DataError.
    Scene& LoadSceneAdditive(const std::string& name);
    Scene& LoadSceneAdditive(int buildIndex);
    // The loaded screen of that name, or, when none is, the screen loaded next to the others
    // (so that the controllers of one screen's windows share it). Throws DataError.
    Scene& LoadSceneShared(const std::string& name);
    // The component kinds screens may use: the engine's own, and those the
    // game's layers add at start-up (each keeps its handle while it may load).
    ComponentRegistry& Components() { return components_; }
    // Unloads a loaded scene by build index (or name); the last scene cannot
    // be unloaded. False when none matches.
    bool UnloadScene(int buildIndex);
    bool UnloadScene(const std::string& name);
    // Makes a loaded scene the active one.
    void SetActiveScene(Scene& scene);
    // The loaded scene an object belongs to; none for a free object.
    Scene* SceneOf(const SceneObject& object);
    // Finds an object by path in the loaded scenes, in load order.
    SceneObject* Find(std::string_view path);

    // Registers a controller's hooks with an update order (kLastOrder = after
    // all) until the handle is released.
    Registration AddBehaviour(Behaviour& behaviour, int order = 0);

    // Runs one frame of dt seconds with the input already gathered.
    void Frame(float dt);
    // Runs in the window until the game quits; returns the exit status.
    int RunWindow();
    // Runs frames at the frame rate's time step with scripted input, saves a
    // screenshot at the end when asked; returns the exit status.
    int RunHeadless(long frames, const InputScript* script, const std::string& screenshot);

    // Calls an operation by name now; logs and returns false when unknown.
    bool CallOperation(std::string_view name);
    // Registers a controller's operation until the handle is released; the
    // release also drops the operation's pending delayed calls, which nothing
    // could answer any more.
    Registration AddOperation(std::string name, Operations::Fn fn);
    // Calls an operation by name after seconds of game time. The call is not
    // cancelled when the game's state changes: the operation checks the state
    // when it runs. It goes with the operation's handle.
    void Invoke(const std::string& name, float seconds) { scheduler_.Invoke(name, seconds); }
    // Calls a function once after seconds of unscaled time (whatever
    // Clock().timeScale is), in a later frame than the one asking, until the
    // handle is released: its owner keeps the handle, so nothing calls into
    // an owner that is gone. `name` names the call for IsInvoking and the log.
    Registration InvokeUnscaled(std::string name, float seconds, std::function<void()> call) {
        return scheduler_.InvokeUnscaled(std::move(name), seconds, std::move(call));
    }
    // Starts work that spans frames until it ends or the handle is released.
    Registration StartRoutine(Routine routine) { return scheduler_.Start(std::move(routine)); }

    FrameClock& Clock() { return clock_; }
    Input& GetInput() { return input_; }
    Camera& GetCamera() { return camera_; }
    Operations& Ops() { return ops_; }
    Scheduler& GetScheduler() { return scheduler_; }
    Tweener& Tweens() { return tweens_; }
    AudioSystem& Audio() { return audio_; }
    TextTable& Texts() { return texts_; }
    const EngineSettings& Settings() const { return settings_; }
    const std::filesystem::path& AssetsDir() const { return assetsDir_; }
    // The renderer; none before Start.
    Renderer* Render() { return renderer_.get(); }

    // Debug log lines.
    void Log(std::string_view text);
    void LogError(std::string_view text);
    // Random integer in [min, max) and float in [min, max].
    int RandomRange(int min, int max);
    float RandomRange(float min, float max);
    // The key-value store; none when the platform has none.
    KeyValueStore* Store() { return services_.store; }
    // Two-dimensional Perlin noise in 0..1.
    static float PerlinNoise(float x, float y);
    // Opens an http or https address in the browser; false for any other address.
    bool OpenWebPage(const std::string& url);
    // The frame pacing the loop holds from the next frame: a target rate (frames per
    // second; 0 keeps it) and the vertical-sync count (0 off, 1 every display refresh).
    void SetFramePacing(int framesPerSecond, int vsyncCount);
    // Asks the loop to end after this frame.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    // The running platform ("Linux", "Android", "iOS", ...).
    static std::string RunningPlatform();

    // Listeners of focus (true = gained), pause (true = paused) and quit, each
    // until its handle is released.
    Registration OnFocusChanged(std::function<void(bool)> fn);
    Registration OnPauseChanged(std::function<void(bool)> fn);
    Registration OnQuit(std::function<void()> fn);
    bool HasFocus() const { return hasFocus_; }
    // Delivers a focus or pause change (from SDL or a script).
    void SetFocus(bool focused);
    void SetPaused(bool paused);

    // Changes the screen size in pixels; art is rasterised again at the new size.
    void Resize(int widthPx, int heightPx);
    // The widget taking keys and typed text, or an open drop-down; none when none.
    Component* FocusedWidget() const { return focused_; }
    // Gives a widget the focus (the previous one is told it lost it).
    void SetFocusedWidget(Component* widget);
    // Saves the current picture as PNG.
    bool Screenshot(const std::string& file);
    // The widget under a pixel (topmost first), none when none.
    Component* WidgetAt(Vec2 pixel) const;

private:
    struct Hook {
        Behaviour* behaviour;
        int order;
        int id;
        bool removed;
    };
    struct Target {
        Component* widget;
        std::optional<PixelRect> clip;
    };
    void PumpEvents();
    void RoutePointer();
    void UpdateComponents();
    void Draw();
    void Present();
    void ApplyScriptEvent(const ScriptEvent& e);

    EngineSettings settings_;
    std::filesystem::path assetsDir_;
    EngineServices services_;
    DisplayMode mode_ = DisplayMode::Headless;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Scene> ReadScene(const std::string& name);
    const std::string& SceneName(int buildIndex) const;

    ComponentRegistry components_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // never empty
    size_t active_ = 0;
    std::vector<std::unique_ptr<Scene>> oldScenes_;
    FrameClock clock_;
    Input input_;
    Camera camera_;
    Operations ops_;
    Scheduler scheduler_{clock_};
    Tweener tweens_;
    AudioSystem audio_;
    TextTable texts_;
    std::vector<Hook> hooks_;
    std::vector<Target> targets_;  // widgets of the last drawn frame, topmost last
    Component* pressed_ = nullptr;
    Component* focused_ = nullptr;
    SceneObject* pressedObject_ = nullptr;
    bool quitRequested_ = false;
    bool hasFocus_ = true;
    bool paused_ = false;
    bool sdlStarted_ = false;
    bool textsLoaded_ = false;  // assets/texts is read by the first LoadScene
    long primaryFinger_ = -1;
    long evenSpread_ = 0;
    ListenerList<bool> focusListeners_, pauseListeners_;
    ListenerList<> quitListeners_;
    int nextHook_ = 1;
    Registration::Lifetime lifetime_ = Registration::NewLifetime();
};

}  // namespace turfswap
