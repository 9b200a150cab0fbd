/*
 * Owns the loaded scenes, the SDL window and renderer and the services around them, and runs the
 * frame. A frame routes input, steps behaviours, delayed operations, components and tweens, then
 * lays out and draws the scenes, and only at its end frees what was destroyed. Scenes taken out
 * wait in oldScenes_ until then, so a callback can change scenes while objects of the old one are
 * still running. The pressed and focused widgets and the pointer targets are plain pointers into
 * scenes, so each path that removes a scene or object must clear them.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/DataError.h"
#include "platform/engine/PerlinNoise.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TextRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace turfswap {

namespace {
// A golden-ratio sequence: an even spread for particles when no random source is given.
constexpr double kGoldenFraction = 0.6180339887498949;
}  // namespace

// Needs no SDL, so scenes can be read before Start or without it. An empty scene is put in place
// at once, so there is a current scene before the first load.
Engine::Engine(EngineSettings settings, std::filesystem::path assetsDir, EngineServices services)
    : settings_(std::move(settings)), assetsDir_(std::move(assetsDir)), services_(services), scenes_() {
    scenes_.push_back(std::make_unique<Scene>());
    components_.AddEngineKinds();
    // A fixed rate of 50 gives steps of 0.02.
    clock_.fixedDeltaTime = 1.0f / static_cast<float>(settings_.fixedRate);
    camera_.orthographicSize = settings_.cameraSize;
    camera_.SetScreen(settings_.windowWidth, settings_.windowHeight, settings_.designSize);
}

// Order matters: the scenes go while the rest of the engine still stands, the Renderer goes before
// the SDL renderer its textures belong to, and that goes before the surface or window it draws to.
// SDL itself is shut down last, and only if Start got it running.
Engine::~Engine() {
    scenes_.clear();
    oldScenes_.clear();
    audio_.Close();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

// Opens SDL, the renderer and the sound for a window or for an off-screen picture. On failure it
// returns false with the reason and leaves what was already made to the destructor.
bool Engine::Start(DisplayMode mode, std::string* error) {
    mode_ = mode;
    auto fail = [&](const std::string& why) {
        if (error) *error = why + ": " + SDL_GetError();
        return false;
    };
    // Headless mode leaves the video system out, so it also runs on a machine without a display.
    Uint32 systems = SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (mode == DisplayMode::Window) systems |= SDL_INIT_VIDEO;
    if (SDL_Init(systems) != 0) return fail("SDL cannot start");
    sdlStarted_ = true;
    if (TTF_Init() != 0) return fail("SDL_ttf cannot start");
    IMG_Init(IMG_INIT_PNG);
    // SDL reads this hint when a texture is created, so it must be set before any are made; "1"
    // asks for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");

    int w = settings_.windowWidth, h = settings_.windowHeight;
    if (mode == DisplayMode::Window) {
        // Keeps SDL from making mouse events out of touches and touches out of mouse events, so
        // that one press does not arrive twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (settings_.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (settings_.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, flags);
        if (!window_) return fail("The window cannot be opened");
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (settings_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, rflags);
        // Without an accelerated renderer the window falls back to SDL's software one.
        if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!sdlRenderer_) return fail("No renderer for the window");
        // Text input stays off until SetFocusedWidget meets a widget that wants text.
        SDL_StopTextInput();
    } else {
        // No sound device is wanted headless unless the caller chose one.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) return fail("No off-screen picture");
        sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdlRenderer_) return fail("No software renderer");
    }
    auto log = [this](const std::string& text) { Log(text); };
    renderer_ = std::make_unique<Renderer>(sdlRenderer_, assetsDir_ / "art", log, settings_.ImageCacheBytes(),
                                           surface_);
    renderer_->Text().SetFonts(settings_.font, settings_.boldFont);
    // The renderer's size replaces the one from the settings used in the constructor, as the two
    // can differ on a high-DPI or full-screen display.
    camera_.SetScreen(renderer_->Width(), renderer_->Height(), settings_.designSize);
    audio_.Open(log);
    return true;
}

// Replaces the loaded scenes except those marked to be kept, which follow the new one: with A and
// a kept B loaded, setting C leaves C, B and moves A to oldScenes_. The scene must not be null, as
// it is made active at once.
void Engine::SetScene(std::unique_ptr<Scene> scene) {
    // Done while the old scenes are still listed: a widget losing the focus may look up its scene,
    // as a drop-down does to destroy its list.
    SetFocusedWidget(nullptr);
    pressed_ = nullptr;
    targets_.clear();
    std::vector<std::unique_ptr<Scene>> kept;
    for (auto& old : scenes_) (old->keptAcrossLoads ? kept : oldScenes_).push_back(std::move(old));
    scenes_.clear();
    scenes_.push_back(std::move(scene));
    for (auto& k : kept) scenes_.push_back(std::move(k));
    active_ = 0;
    SetActiveScene(*scenes_[0]);
}

// Takes over the scene's camera settings and lays out every scene again, since they all share the
// one camera. A scene that is not loaded leaves the active one as it was.
void Engine::SetActiveScene(Scene& scene) {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].get() == &scene) active_ = i;
    camera_.orthographicSize = CurrentScene().camera.orthographicSize;
    camera_.minWidth = CurrentScene().camera.minWidth;
    camera_.position = CurrentScene().camera.position;
    camera_.background = CurrentScene().camera.background;
    for (auto& s : scenes_) s->Layout(camera_);
}

// Turns a position in the settings' scene list into a name, and throws DataError for one outside
// the list.
const std::string& Engine::SceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(settings_.scenes.size()))
        throw DataError("engine.json", "scenes",
                        "no scene has the build index " + std::to_string(buildIndex));
    return settings_.scenes[static_cast<size_t>(buildIndex)];
}

std::unique_ptr<Scene> Engine::ReadScene(const std::string& name) {
    // The texts are read once, with the first scene, and serve all later ones.
    if (!textsLoaded_) {
        texts_.LoadFolder(assetsDir_ / "texts");
        textsLoaded_ = true;
    }
    SceneLoader loader(settings_, texts_, components_, assetsDir_ / "art");
    // An operation the screen names that no controller declares fails
    // --check-data; at run time a call to it is logged when it happens.
    auto scene = loader.LoadFile(assetsDir_ / "screens" / (name + ".json"));
    auto at = std::find(settings_.scenes.begin(), settings_.scenes.end(), name);
    // The build index is the name's position in the settings' list, the same number SceneName
    // takes; a scene not listed there gets -1.
    scene->buildIndex = at == settings_.scenes.end() ? -1 : static_cast<int>(at - settings_.scenes.begin());
    return scene;
}

Scene& Engine::LoadScene(const std::string& name) {
    // The new scene is read in full before the old ones are touched, so an exception while reading
    // leaves the current scenes in place.
    SetScene(ReadScene(name));
    return CurrentScene();
}

Scene& Engine::LoadScene(int buildIndex) {
    return LoadScene(SceneName(buildIndex));
}

// Adds the scene at the end without making it active, so the camera stays with the current scene.
Scene& Engine::LoadSceneAdditive(const std::string& name) {
    scenes_.push_back(ReadScene(name));
    scenes_.back()->Layout(camera_);
    return *scenes_.back();
}

// Returns the first loaded scene of that name as it stands, with any changes made to it, and reads
// the file only when there is none.
Scene& Engine::LoadSceneShared(const std::string& name) {
    for (auto& s : scenes_)
        if (s->name == name) return *s;
    return LoadSceneAdditive(name);
}

Scene& Engine::LoadSceneAdditive(int buildIndex) {
    return LoadSceneAdditive(SceneName(buildIndex));
}

bool Engine::UnloadScene(int buildIndex) {
    // Negative indices never match, because scenes outside the settings' list all share -1.
    for (auto& s : scenes_)
        if (s->buildIndex == buildIndex && buildIndex >= 0) return UnloadScene(s->name);
    return false;
}

// Refuses to remove the last scene, so there is always a current one. Otherwise the first scene of
// that name is moved to oldScenes_.
bool Engine::UnloadScene(const std::string& name) {
    if (scenes_.size() < 2) return false;
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i]->name != name) continue;
        // Kept as a pointer because erasing shifts the positions: with A, B, C loaded and C active
        // at 2, removing A leaves it active at 1. If the active scene itself goes, the first one
        // left takes over.
        Scene* active = &CurrentScene();
        // These checks must come before the scene leaves scenes_, since SceneOf searches only
        // there.
        if (focused_ && SceneOf(focused_->Owner()) == scenes_[i].get()) SetFocusedWidget(nullptr);
        if (pressed_ && SceneOf(pressed_->Owner()) == scenes_[i].get()) pressed_ = nullptr;
        std::erase_if(targets_,
                      [&](const Target& t) { return SceneOf(t.widget->Owner()) == scenes_[i].get(); });
        oldScenes_.push_back(std::move(scenes_[i]));
        scenes_.erase(scenes_.begin() + static_cast<long>(i));
        active_ = 0;
        for (size_t j = 0; j < scenes_.size(); ++j)
            if (scenes_[j].get() == active) active_ = j;
        return true;
    }
    return false;
}

// Climbs to the topmost parent and compares it with each scene's root. An object not attached to a
// loaded scene, such as one in oldScenes_, gives null.
Scene* Engine::SceneOf(const SceneObject& object) {
    const SceneObject* top = &object;
    while (top->Parent()) top = top->Parent();
    for (auto& s : scenes_)
        if (&s->Root() == top) return s.get();
    return nullptr;
}

// Scenes are searched in list order, so when a path exists in several, the one in the earlier
// scene is returned.
SceneObject* Engine::Find(std::string_view path) {
    for (auto& s : scenes_)
        if (SceneObject* o = s->Find(path)) return o;
    return nullptr;
}

Registration Engine::AddBehaviour(Behaviour& behaviour, int order) {
    // Inserts after the hooks of equal order, so those run in the order they were added: a new 0
    // among 0, 0, 10 goes third. The id identifies the hook later, as its position can change.
    auto at = std::upper_bound(hooks_.begin(), hooks_.end(), order,
                               [](int o, const Hook& h) { return o < h.order; });
    int id = nextHook_++;
    hooks_.insert(at, {&behaviour, order, id, false});
    // Marked, not erased: the frame may be walking the hooks.
    return Registration(lifetime_, [this, id] {
        for (auto& h : hooks_)
            if (h.id == id) h.removed = true;
    });
}

Registration Engine::AddOperation(std::string name, Operations::Fn fn) {
    // A copy is needed because the name itself is moved into the operation list, while the
    // callback must still know which delayed calls to cancel.
    std::string pending = name;
    return ops_.Add(std::move(name), std::move(fn),
                    [this, pending = std::move(pending)] { scheduler_.CancelInvoke(pending); });
}

// Advances everything by one frame. The clock goes first, as the fixed steps and the tweens take
// their time from it.
void Engine::Frame(float dt) {
    clock_.Advance(dt);
    RoutePointer();
    auto each = [this](auto call) {
        // Behaviours added during the frame start with the next frame.
        size_t count = hooks_.size();
        for (size_t i = 0; i < count; ++i)
            if (!hooks_[i].removed) call(*hooks_[i].behaviour);
    };
    while (clock_.TakeFixedStep()) each([this](Behaviour& b) { b.FixedUpdate(*this); });
    each([this](Behaviour& b) { b.Update(*this); });
    // A delayed call may outlive its operation; that is logged and the frame goes on.
    scheduler_.Advance(ops_, [this](const std::string& op) {
        LogError("Delayed call of \"" + op + "\": no such operation");
    });
    UpdateComponents();
    // Tweens run after the components, so a tweened value wins over one set in Update, and
    // LateUpdate sees the result.
    tweens_.Advance(clock_.DeltaTime(), clock_.UnscaledDeltaTime());
    each([this](Behaviour& b) { b.LateUpdate(*this); });
    // No walk over the hooks is under way here, so the marked ones can be erased.
    std::erase_if(hooks_, [](const Hook& h) { return h.removed; });

    // Both pointers must be dropped before FlushDestroyed below frees the objects they lead to.
    if (pressed_ && pressed_->Owner().Destroyed()) pressed_ = nullptr;
    if (focused_ && focused_->Owner().Destroyed()) focused_ = nullptr;
    // Laid out after all updates, so that the picture shows this frame's changes.
    for (auto& s : scenes_) s->Layout(camera_);
    Draw();
    Present();
    // Goes before the flush, while the tweens' destroyed targets can still be asked about their
    // state.
    tweens_.DropDestroyed();
    for (auto& s : scenes_) s->FlushDestroyed();
    oldScenes_.clear();
}

// Gathers the components first and updates them afterwards, because an Update may add children or
// components and so change the vectors being walked. An inactive or destroyed object leaves out
// its whole subtree.
void Engine::UpdateComponents() {
    std::vector<Component*> active;
    auto collect = [&](auto& self, SceneObject& o) -> void {
        if (!o.activeSelf || o.Destroyed()) return;
        for (auto& c : o.Components()) active.push_back(c.get());
        for (auto& child : o.Children()) self(self, *child);
    };
    for (auto& s : scenes_) collect(collect, s->Root());
    // Asked again for each component, since an Update earlier in the list may have switched its
    // object off.
    for (Component* c : active)
        if (c->Owner().ActiveInHierarchy()) c->Update(*this);
}

// Turns the frame's input into widget calls. The widget under a press keeps the pointer until the
// release, so drags and the release reach it even when the pointer has left it.
void Engine::RoutePointer() {
    if (input_.PointerDown()) {
        Vec2 p = input_.PointerPosition();
        Component* hit = WidgetAt(p);
        if (focused_ && (!hit || &hit->Owner() != &focused_->Owner())) {
            // A press elsewhere closes an open drop-down or ends text entry,
            // unless it lands inside the focused widget's own subtree.
            bool inside = false;
            // An open drop-down's options are children of its object, so a press on one keeps the
            // list open until the release chooses it.
            for (SceneObject* o = hit ? &hit->Owner() : nullptr; o; o = o->Parent())
                inside = inside || o == &focused_->Owner();
            if (!inside) SetFocusedWidget(nullptr);
        }
        pressed_ = hit;
        if (pressed_) pressed_->PointerDown(*this, p);
    } else if (pressed_ && input_.PointerHeld() && input_.PointerMovedThisFrame()) {
        pressed_->PointerDrag(*this, input_.PointerPosition());
    }
    if (input_.PointerUp() && pressed_) {
        Component* c = pressed_;
        // Cleared before the call, because the handler may load a scene or press state may
        // otherwise linger. The last argument tells the widget whether the release landed on it.
        pressed_ = nullptr;
        Vec2 p = input_.PointerPosition();
        c->PointerUp(*this, p, c->Owner().ContainsPixel(p));
    }
    if (focused_ && !input_.Typed().empty()) focused_->TextTyped(*this, input_.Typed());
    // The focus is tested again for each key, as handling one key may take it away; the next key
    // goes to whichever widget then has it.
    if (focused_)
        for (const auto& key : input_.KeysDownThisFrame())
            if (focused_) focused_->KeyPressed(*this, key);
}

// Searches the targets from the last to the first, so that a later one wins where they overlap.
Component* Engine::WidgetAt(Vec2 pixel) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        const Target& t = *it;
        // A target may have been destroyed or hidden since it was listed.
        if (t.widget->Owner().Destroyed() || !t.widget->Owner().ActiveInHierarchy()) continue;
        // The clip's right and bottom edges are exclusive: a clip at x 10 of width 5 takes
        // positions from 10 up to, but not including, 15.
        if (t.clip && (pixel.x < t.clip->x || pixel.y < t.clip->y || pixel.x >= t.clip->x + t.clip->w ||
                       pixel.y >= t.clip->y + t.clip->h))
            continue;
        if (t.widget->Owner().ContainsPixel(pixel)) return t.widget;
    }
    return nullptr;
}

void Engine::SetFocusedWidget(Component* widget) {
    if (focused_ == widget) return;
    Component* old = focused_;
    // Set before the old widget is told, so that its handler already sees the new focus; a
    // drop-down closing itself then does not clear the focus its successor just got.
    focused_ = widget;
    if (old) old->FocusLost(*this);
    if (mode_ == DisplayMode::Window) {
        if (widget && widget->WantsText()) {
            // Tells an input method (or a phone's keyboard) where the field is.
            PixelRect b = widget->Owner().PixelBounds();
            SDL_Rect field{b.x, b.y, b.w, b.h};
            SDL_SetTextInputRect(&field);
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

// An empty name means no operation and returns false silently; an unknown one is logged as an
// error.
bool Engine::CallOperation(std::string_view name) {
    if (name.empty()) return false;
    if (ops_.Call(name)) return true;
    LogError("No operation named \"" + std::string(name) + "\"");
    return false;
}

void Engine::Log(std::string_view text) {
    if (services_.log)
        services_.log->Log(text);
    else
        std::cerr << text << '\n';
}

void Engine::LogError(std::string_view text) {
    if (services_.log)
        services_.log->LogError(text);
    else
        std::cerr << "error: " << text << '\n';
}

// Without a random source the results lie from min to max - 1. Each call steps a counter shared
// with the float version and takes the fraction of its golden-ratio multiple: counts 1, 2 and 3
// give 0.618, 0.236 and 0.854, so a range of 0 to 10 yields 6, 2 and 8. An empty or reversed range
// gives min.
int Engine::RandomRange(int min, int max) {
    if (services_.random) return services_.random->Range(min, max);
    if (max <= min) return min;
    double f = std::fmod(static_cast<double>(++evenSpread_) * kGoldenFraction, 1.0);
    return min + static_cast<int>(f * (max - min));
}

float Engine::RandomRange(float min, float max) {
    if (services_.random) return services_.random->RangeFloat(min, max);
    double f = std::fmod(static_cast<double>(++evenSpread_) * kGoldenFraction, 1.0);
    return min + static_cast<float>(f) * (max - min);
}

float Engine::PerlinNoise(float x, float y) {
    return turfswap::PerlinNoise::Sample(x, y);
}

bool Engine::OpenWebPage(const std::string& url) {
    // Only web addresses: a file path or another scheme could start a program.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    // Refuses spaces and control characters. The bytes are taken as unsigned because, where char
    // is signed, those of UTF-8 letters would be negative and count as control characters.
    bool clean =
        std::none_of(url.begin(), url.end(), [](unsigned char ch) { return ch <= ' ' || ch == 0x7F; });
    if (!web || !clean) {
        LogError("Refusing to open \"" + url + "\": not an http or https address");
        return false;
    }
    // Headless runs only log the address and report success, so no browser opens.
    if (mode_ == DisplayMode::Headless) {
        Log("Would open " + url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        LogError("Cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

// A frame rate of zero or less keeps the present one, and any positive count turns vertical sync
// on. Called before Start, it only changes the settings, which Start then uses for the window's
// renderer.
void Engine::SetFramePacing(int framesPerSecond, int vsyncCount) {
    if (framesPerSecond > 0) settings_.frameRate = framesPerSecond;
    settings_.vsync = vsyncCount > 0;
    if (window_ && sdlRenderer_ && SDL_RenderSetVSync(sdlRenderer_, settings_.vsync ? 1 : 0) != 0)
        Log(std::string("Vertical sync cannot be changed: ") + SDL_GetError());
}

void Engine::Quit() {
    if (quitRequested_) return;
    // Set before the listeners run, so a listener that calls Quit again returns at once and they
    // are called only once.
    quitRequested_ = true;
    quitListeners_.Call();
}

std::string Engine::RunningPlatform() {
    return SDL_GetPlatform();
}

Registration Engine::OnFocusChanged(std::function<void(bool)> fn) {
    return focusListeners_.Add(std::move(fn));
}

Registration Engine::OnPauseChanged(std::function<void(bool)> fn) {
    return pauseListeners_.Add(std::move(fn));
}

Registration Engine::OnQuit(std::function<void()> fn) {
    return quitListeners_.Add(std::move(fn));
}

// Listeners hear only of changes; repeating the present state does nothing.
void Engine::SetFocus(bool focused) {
    if (focused == hasFocus_) return;
    hasFocus_ = focused;
    focusListeners_.Call(focused);
}

void Engine::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    pauseListeners_.Call(paused);
}

// Headless, the picture is made anew at the size asked for, at least 1 by 1. In a window the
// arguments give way to the renderer's own size, and they reach the camera unchanged only when
// there is no renderer yet.
void Engine::Resize(int widthPx, int heightPx) {
    if (mode_ == DisplayMode::Headless && renderer_) {
        renderer_.reset();  // its textures go before the SDL renderer that made them
        SDL_DestroyRenderer(sdlRenderer_);
        SDL_FreeSurface(surface_);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, widthPx), std::max(1, heightPx), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
        auto log = [this](const std::string& text) { Log(text); };
        renderer_ = std::make_unique<Renderer>(sdlRenderer_, assetsDir_ / "art", log,
                                               settings_.ImageCacheBytes(), surface_);
        renderer_->Text().SetFonts(settings_.font, settings_.boldFont);
    } else if (renderer_) {
        renderer_->ClearCaches();
    }
    if (renderer_) {
        widthPx = renderer_->Width();
        heightPx = renderer_->Height();
    }
    camera_.SetScreen(widthPx, heightPx, settings_.designSize);
    for (auto& s : scenes_) s->Layout(camera_);
}

// Returns false when there is no renderer, as before Start.
bool Engine::Screenshot(const std::string& file) {
    return renderer_ && renderer_->Screenshot(file);
}

}  // namespace turfswap
