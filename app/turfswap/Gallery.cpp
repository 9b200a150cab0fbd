/*
 * Runs a demonstration screen whose controls, board, list and moving objects are driven from one
 * controller. The constructor registers the operations, loads the screen and binds its objects to
 * the member pointers, and the rest of the code relies on those pointers. From then on control
 * arrives from outside: named operations answer the controls, Update moves the bar and the comet,
 * and CountSteps ticks twice a second. The delayed call, the routine and the focus and pause
 * handlers leave their results in members that RefreshStatus turns into the status line.
 */
#include "app/turfswap/Gallery.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Slider.h"
#include "platform/engine/SoundSource.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/TextLabel.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace turfswap {

namespace {
constexpr float kDelayedCallSeconds = 1.0f;
constexpr float kRoutineStepSeconds = 0.5f;
constexpr int kBurstParticles = 40;
constexpr float kBarSwing = 1.2f;     // how far the masked bar travels each way
constexpr float kPulseScale = 1.25f;  // the click counter's bump
constexpr float kPulseSeconds = 0.12f;
constexpr int kPitchSteps = 5;  // clicks climb in pitch, then start again

const Color kBlockColors[] = {{0.90f, 0.22f, 0.21f, 1},
                              {0.26f, 0.63f, 0.28f, 1},
                              {0.12f, 0.53f, 0.90f, 1},
                              {1.00f, 0.84f, 0.25f, 1},
                              {0.58f, 0.46f, 0.80f, 1}};
const Color kTileColors[] = {{0.23f, 0.27f, 0.38f, 1}, {0.20f, 0.45f, 0.85f, 1}, {0.85f, 0.30f, 0.25f, 1}};

// Reads a tuning number from the object's values; a missing key or a value that is not a number
// gives the fallback, so a screen may leave tuning out.
float ValueOr(const SceneObject& o, const char* key, float fallback) {
    return o.values.contains(key) && o.values[key].is_number() ? o.values[key].get<float>() : fallback;
}
}  // namespace

const ScreenBindings<Gallery>& Gallery::Declaration() {
    // A function-local static: the lambda runs on the first call, and later callers, the
    // constructor and the data check among them, share the same declaration.
    static const ScreenBindings<Gallery> declaration = [] {
        ScreenBindings<Gallery> d("Gallery", "gallery");
        d.Bind("World/Board", &Gallery::board_)
            .Bind("World/MaskWindow/Bar", &Gallery::maskedBar_)
            .Bind("World/Orbit", &Gallery::orbit_)
            .Bind("World/Orbit/Comet", &Gallery::comet_)
            .Bind("World/Orbit/Sparks", &Gallery::sparks_)
            .Bind("Canvas/Status", &Gallery::status_)
            .Bind("Canvas/Panel", &Gallery::panel_)
            .Bind("Canvas/Panel/ClickCount", &Gallery::clickCount_)
            .Bind("Canvas/Panel/Volume", &Gallery::volume_)
            .Bind("Canvas/Panel/SliderValue", &Gallery::sliderValue_)
            .Bind("Canvas/Panel/NameInput", &Gallery::nameInput_)
            .Bind("Canvas/Panel/Echo", &Gallery::echo_)
            .Bind("Canvas/Panel/Colors", &Gallery::colors_)
            .Bind("Canvas/Panel/Choice", &Gallery::choice_)
            .Bind("Canvas/Panel/Choice/Label", &Gallery::choiceLabel_)
            .Bind("Canvas/Panel/Star", &Gallery::star_)
            .Bind("Canvas/Panel/BounceButton", &Gallery::bounceSound_)
            .Bind("Canvas/Panel/BounceCount", &Gallery::bounceCount_)
            .Bind("Canvas/Panel/List/Content", &Gallery::listContent_)
            .Operation("Gallery.Click", &Gallery::Click)
            .Operation("Gallery.SliderChanged", &Gallery::SliderChanged)
            .Operation("Gallery.NameSubmitted", &Gallery::NameSubmitted)
            .Operation("Gallery.ColorChosen", &Gallery::ColorChosen)
            .Operation("Gallery.Bounce", &Gallery::Bounce)
            .Operation("Gallery.Bounced", &Gallery::Bounced)
            .CodeOperation("Gallery.Delayed", &Gallery::Delayed);
        return d;
    }();
    return declaration;
}

Gallery::Gallery(Engine& engine) : engine_(engine) {
    const ScreenBindings<Gallery>& declaration = Declaration();
    // The order matters: Resolve looks for objects of the screen that LoadScene brings in, and the
    // lines from orbitRadius_ on dereference the pointers it fills.
    operations_ = declaration.Register(engine, *this);
    engine.LoadScene(declaration.Screen());
    declaration.Resolve(engine, *this);
    orbitRadius_ = ValueOr(*orbit_, "radius", 0.5f);
    orbitTurnsPerSecond_ = ValueOr(*orbit_, "turnsPerSecond", 0.3f);
    BuildBoard(engine);
    BuildList(engine);
    behaviour_ = engine.AddBehaviour(*this);
    // Names the operation declared with CodeOperation, so a change of the name has to be made in
    // Declaration() too.
    engine.Invoke("Gallery.Delayed", kDelayedCallSeconds);
    routine_ = engine.StartRoutine(CountSteps());
    // The handler changes lastEvent_ but not the label; the text appears at the next
    // RefreshStatus, which CountSteps calls every half second.
    focus_ = engine.OnFocusChanged([this](bool on) {
        lastEvent_ = on ? "focus gained" : "focus lost";
        engine_.Log("Gallery: " + lastEvent_);
    });
    pause_ = engine.OnPauseChanged([this](bool on) {
        lastEvent_ = on ? "paused" : "resumed";
        engine_.Log("Gallery: " + lastEvent_);
    });
    quit_ = engine.OnQuit([this] { engine_.Log("Gallery: quitting"); });
    engine.Audio().PlayMusic("menu_loop");
    RefreshStatus();
}

void Gallery::Click() {
    ++clicks_;
    clickCount_->text = "Clicks: " + std::to_string(clicks_);
    // The count has already gone up, so the first click plays at pitch 1.12, the fourth at 1.48
    // and the fifth is back at 1.0.
    engine_.Audio().Play("click", 1.0f + 0.12f * static_cast<float>(clicks_ % kPitchSteps));
    SceneObject& counter = clickCount_->Owner();
    // Jumps to 1.25 at once and eases back to 1 over 0.24 seconds, so each click restarts the bump
    // from full size.
    counter.scale = {kPulseScale, kPulseScale};
    engine_.Tweens().ScaleTo(counter, {1, 1}, kPulseSeconds * 2);
}

void Gallery::SliderChanged() {
    float v = volume_->Value();
    char text[32];
    std::snprintf(text, sizeof text, "Volume %.2f", v);
    sliderValue_->text = text;
    engine_.Audio().SetListenerVolume(v);
}

void Gallery::NameSubmitted() {
    const std::string& name = nameInput_->text;
    echo_->text = name.empty() ? "(nothing yet)" : "Hello, " + name + "!";
}

void Gallery::ColorChosen() {
    choiceLabel_->text = colors_->options[static_cast<size_t>(colors_->value)];
    // The remainder keeps the index inside the five block colours even when the drop-down has more
    // options: option 6 takes colour 1.
    engine_.Tweens().ColorTo(*choice_, kBlockColors[colors_->value % 5], 0.3f);
}

// Starts the animation and its sound; the count, the score sound and the sparks belong to Bounced,
// which is an operation of its own.
void Gallery::Bounce() {
    star_->SetTrigger(engine_, "bounce");
    bounceSound_->Play(engine_);
}

void Gallery::Bounced() {
    ++bounces_;
    bounceCount_->text = "Bounces: " + std::to_string(bounces_);
    engine_.Audio().Play("score");
    sparks_->Burst(engine_, kBurstParticles);
}

void Gallery::Delayed() {
    delayedFired_ = true;
    RefreshStatus();
}

void Gallery::BuildBoard(Engine& engine) {
    int columns = static_cast<int>(ValueOr(*board_, "columns", 9));
    int rows = static_cast<int>(ValueOr(*board_, "rows", 9));
    float step = ValueOr(*board_, "step", 0.3f);
    Scene& scene = engine.CurrentScene();
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y) {
            // Centres the grid on the board's origin: with 9 columns and a step of 0.3, column 0
            // lies at -1.2, column 4 at 0 and column 8 at 1.2.
            Vec2 at{(x - (columns - 1) * 0.5f) * step, (y - (rows - 1) * 0.5f) * step};
            if (SceneObject* tile = scene.Instantiate("Tile", *board_)) {
                tile->position = at;
                tile->name = "Tile" + std::to_string(x) + "_" + std::to_string(y);
                // Columns 0 to 2 get colour 1, 3 to 5 the neutral colour 0 and the rest colour 2.
                // These limits are fixed and do not follow the "columns" tuning value.
                int owner = x < 3 ? 1 : (x > 5 ? 2 : 0);
                tile->Get<SpriteRenderer>()->color = kTileColors[owner];
            }
            if (SceneObject* block = scene.Instantiate("Block", *board_)) {
                block->position = at;
                block->name = "Block" + std::to_string(x) + "_" + std::to_string(y);
                block->Get<SpriteRenderer>()->color = kBlockColors[engine.RandomRange(0, 5)];
                // A speed of its own for each block keeps the animations from running in step; a
                // block without an Animator is left as it is.
                if (auto* a = block->Get<Animator>()) a->speed = engine.RandomRange(0.7f, 1.3f);
            }
        }
}

void Gallery::BuildList(Engine& engine) {
    if (!listContent_->rect) return;
    int count = static_cast<int>(ValueOr(*panel_, "listRows", 12));
    float height = ValueOr(*panel_, "rowHeight", 38);
    for (int i = 0; i < count; ++i) {
        SceneObject* row = engine.CurrentScene().Instantiate("Row", *listContent_);
        // Without a Row template the list ends here, before the content's height is changed.
        if (!row) return;
        row->name = "Row" + std::to_string(i);
        // Rows go downwards from the top: at a height of 38, row 2 sits at -76 and is 36 high,
        // which leaves a gap of 2 before the next.
        row->rect->position = {0, -height * static_cast<float>(i)};
        row->rect->sizeDelta.y = height - 2;
        // The label counts from 1 but the star goes by the index, so of 12 rows those labelled 1,
        // 4, 7 and 10 carry one.
        row->Get<TextLabel>()->text =
            "Row " + std::to_string(i + 1) + (i % 3 == 0 ? " <color=#FFD23F>★</color>" : "");
    }
    // The content is as high as all rows together, 12 x 38 = 456 by default, giving the scroll
    // list its extent.
    listContent_->rect->sizeDelta.y = height * static_cast<float>(count);
}

// The loop has no end of its own; it is suspended at the wait between steps, and the constructor
// keeps its handle in routine_.
Routine Gallery::CountSteps() {
    for (;;) {
        co_await WaitSeconds{kRoutineStepSeconds};
        ++routineSteps_;
        RefreshStatus();
    }
}

// Rebuilds the whole line from the members, so it can be called at any time after binding and in
// any order.
void Gallery::RefreshStatus() {
    std::string text = delayedFired_ ? "Delayed call fired" : "Delayed call pending";
    text += " · routine step " + std::to_string(routineSteps_) + " · " + Engine::RunningPlatform();
    if (!lastEvent_.empty()) text += " · " + lastEvent_;
    status_->text = text;
}

void Gallery::Update(Engine& engine) {
    if (engine.GetInput().BackPressed()) engine.Quit();
    float t = static_cast<float>(engine.Clock().Time());
    // Swings between -1.2 and 1.2, one full swing taking 2π / 1.5, about 4.2 seconds; y keeps the
    // value from the screen.
    maskedBar_->position.x = std::sin(t * 1.5f) * kBarSwing;
    // The angle comes from the clock's total time rather than a per-frame sum, so the frame rate
    // does not change the speed. At 0.3 turns per second a circle takes about 3.3 seconds.
    float a = t * orbitTurnsPerSecond_ * 2 * std::numbers::pi_v<float>;
    comet_->position = {std::cos(a) * orbitRadius_, std::sin(a) * orbitRadius_};
}

}  // namespace turfswap
