// The two loops around Engine::Frame: the window loop fed by SDL events at the
// display's rate, and the headless loop fed by an input script at a simulated
// clock.
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace turfswap {

namespace {
// SDL's name for the key in lower case, so "Left" becomes "left"; a key without a name gives an
// empty string. The lambda takes unsigned char because tolower is undefined for negative values,
// which the bytes of non-ASCII names can be.
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}
}  // namespace

// Drains SDL's queue into input_ and the engine's focus, pause, size and quit state. RunWindow
// calls it between the input's BeginFrame and Frame, so the frame sees all that was waiting.
void Engine::PumpEvents() {
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    // Mouse positions come in window points; the picture may have more pixels.
    float sx = static_cast<float>(camera_.ScreenWidth()) / static_cast<float>(std::max(1, winW));
    // An 800-point window showing 1600 pixels has a factor of 2, so a click at 100 lands on pixel
    // 200. The lower bound of 1 avoids a division by zero for a window without a size.
    float sy = static_cast<float>(camera_.ScreenHeight()) / static_cast<float>(std::max(1, winH));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w = 0, h = 0;
                        // Asks the renderer for the size because Resize takes pixels, while the
                        // window's own size is in points. The factors are then worked out again,
                        // as mouse events later in this same queue already use the new size.
                        SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
                        Resize(w, h);
                        SDL_GetWindowSize(window_, &winW, &winH);
                        sx = static_cast<float>(w) / static_cast<float>(std::max(1, winW));
                        sy = static_cast<float>(h) / static_cast<float>(std::max(1, winH));
                        break;
                    }
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SetFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        SetFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        SetPaused(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Only the left button acts as the pointer; press and release test the same button
                // so that they stay paired.
                if (e.button.button == SDL_BUTTON_LEFT)
                    input_.PointerPressed({e.button.x * sx, e.button.y * sy});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    input_.PointerReleased({e.button.x * sx, e.button.y * sy});
                break;
            case SDL_MOUSEMOTION:
                input_.PointerMoved({e.motion.x * sx, e.motion.y * sy});
                break;
            case SDL_FINGERDOWN:
                // The first finger down becomes the pointer, and others are ignored until it
                // lifts; -1 stands for no finger.
                if (primaryFinger_ < 0) {
                    primaryFinger_ = static_cast<long>(e.tfinger.fingerId);
                    // SDL gives finger positions as fractions of the window, so they are scaled by
                    // the full screen size and not by sx and sy: 0.5 on a 1080-pixel width is 540.
                    input_.PointerPressed(
                        {e.tfinger.x * camera_.ScreenWidth(), e.tfinger.y * camera_.ScreenHeight()});
                }
                break;
            case SDL_FINGERMOTION:
                if (static_cast<long>(e.tfinger.fingerId) == primaryFinger_)
                    input_.PointerMoved(
                        {e.tfinger.x * camera_.ScreenWidth(), e.tfinger.y * camera_.ScreenHeight()});
                break;
            case SDL_FINGERUP:
                if (static_cast<long>(e.tfinger.fingerId) == primaryFinger_) {
                    // Frees the pointer for the next finger that goes down; one already resting on
                    // the screen does not take over.
                    primaryFinger_ = -1;
                    input_.PointerReleased(
                        {e.tfinger.x * camera_.ScreenWidth(), e.tfinger.y * camera_.ScreenHeight()});
                }
                break;
            case SDL_KEYDOWN:
                // input_ hears of a held key once, at the real press. The system's repeats go
                // straight to the focused widget, or nowhere when there is none.
                if (!e.key.repeat)
                    input_.KeyPressed(KeyName(e.key.keysym.sym));
                else if (focused_)
                    focused_->KeyPressed(*this, KeyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                input_.KeyReleased(KeyName(e.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                input_.TextTyped(e.text.text);
                break;
            default:
                break;
        }
    }
}

// Returns 1 when there is no renderer, as before a successful Start, and 0 once a quit has been
// requested.
int Engine::RunWindow() {
    if (!renderer_) return 1;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quitRequested_) {
        input_.BeginFrame();
        PumpEvents();
        Uint64 now = SDL_GetPerformanceCounter();
        // Measured between the same point of successive turns, so it includes the previous frame's
        // work and its delay.
        float dt = static_cast<float>((now - last) / frequency);
        last = now;
        Frame(dt);
        // Without vertical sync (or on a faster display) hold the frame rate.
        const double targetFrame = 1.0 / settings_.frameRate;
        double spent = (SDL_GetPerformanceCounter() - now) / frequency;
        // The cast drops the fraction of a millisecond: at 60 frames per second, after 5 ms of
        // work, 11.67 becomes a delay of 11. A frame that overran gets no delay, which also keeps
        // a negative number out of the unsigned cast.
        if (spent < targetFrame) SDL_Delay(static_cast<Uint32>((targetFrame - spent) * 1000.0));
    }
    return 0;
}

// Feeds a scripted event to the same input and state calls as PumpEvents. Points are passed on
// unscaled, as screen pixels, and key names go through as written, without the lower-casing of
// KeyName.
void Engine::ApplyScriptEvent(const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    switch (e.kind) {
        case Kind::Down:
            input_.PointerPressed(e.point);
            break;
        case Kind::Move:
            input_.PointerMoved(e.point);
            break;
        case Kind::Up:
            input_.PointerReleased(e.point);
            break;
        case Kind::KeyDown:
            input_.KeyPressed(e.text);
            break;
        case Kind::KeyUp:
            input_.KeyReleased(e.text);
            break;
        case Kind::Text:
            input_.TextTyped(e.text);
            break;
        case Kind::Resize:
            Resize(static_cast<int>(e.point.x), static_cast<int>(e.point.y));
            break;
        case Kind::Focus:
            SetFocus(e.on);
            break;
        case Kind::Pause:
            SetPaused(e.on);
            break;
        case Kind::Quit:
            Quit();
            break;
        case Kind::Screenshot:
            break;  // taken after the frame is drawn
    }
}

// Runs until the frame count is reached or a quit is requested. A failed screenshot sets the
// status to 1 but does not stop the run, so the later frames and pictures still follow.
int Engine::RunHeadless(long frames, const InputScript* script, const std::string& screenshot) {
    if (!renderer_) return 1;
    int status = 0;
    for (long frame = 0; frame < frames && !quitRequested_; ++frame) {
        // The step depends on the settings and not on real time, so a slow machine plays the same
        // frames: at 50 frames per second each is 0.02 s.
        const float dt = 1.0f / static_cast<float>(settings_.frameRate);
        input_.BeginFrame();
        std::vector<ScriptEvent> events = script ? script->At(frame) : std::vector<ScriptEvent>{};
        for (auto& e : events) ApplyScriptEvent(e);
        Frame(dt);
        // A second pass after Frame, so the picture shows the effect of this frame's other events,
        // even those listed after the screenshot.
        for (auto& e : events)
            if (e.kind == ScriptEvent::Kind::Screenshot && !Screenshot(e.text)) status = 1;
    }
    if (!screenshot.empty() && !Screenshot(screenshot)) status = 1;
    return status;
}

}  // namespace turfswap
