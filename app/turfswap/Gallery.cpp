#include "Gallery.h"

#include "engine/Animator.h"
#include "engine/Dropdown.h"
#include "engine/ParticleEmitter.h"
#include "engine/Slider.h"
#include "engine/SoundSource.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextInput.h"
#include "engine/TextLabel.h"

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

const Color kBlockColours[] = {{0.90f, 0.22f, 0.21f, 1},
                               {0.26f, 0.63f, 0.28f, 1},
                               {0.12f, 0.53f, 0.90f, 1},
                               {1.00f, 0.84f, 0.25f, 1},
                               {0.58f, 0.46f, 0.80f, 1}};
const Color kTileColours[] = {{0.23f, 0.27f, 0.38f, 1}, {0.20f, 0.45f, 0.85f, 1}, {0.85f, 0.30f, 0.25f, 1}};

float ValueOr(const SceneObject& o, const char* key, float fallback) {
    return o.values.contains(key) && o.values[key].is_number() ? o.values[key].get<float>() : fallback;
}
}  // namespace

Gallery::Gallery(Engine& engine) : engine_(engine) {
    Register(engine);
    engine.LoadScene("gallery");
    BuildBoard(engine);
    BuildList(engine);
    behaviour_ = engine.AddBehaviour(*this);
    engine.Invoke("Gallery.Delayed", kDelayedCallSeconds);
    routine_ = engine.StartRoutine(CountSteps());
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

void Gallery::SetText(const char* path, const std::string& text) {
    if (SceneObject* o = engine_.Find(path))
        if (auto* label = o->Get<TextLabel>()) label->text = text;
}

void Gallery::Register(Engine& engine) {
    auto add = [&](const char* name, Operations::Fn fn) {
        operations_.push_back(engine.AddOperation(name, std::move(fn)));
    };
    add("Gallery.Click", [this] {
        ++clicks_;
        SetText("Canvas/Panel/ClickCount", "Clicks: " + std::to_string(clicks_));
        engine_.Audio().Play("click", 1.0f + 0.12f * static_cast<float>(clicks_ % kPitchSteps));
        if (SceneObject* counter = engine_.Find("Canvas/Panel/ClickCount")) {
            counter->scale = {kPulseScale, kPulseScale};
            engine_.Tweens().ScaleTo(*counter, {1, 1}, kPulseSeconds * 2);
        }
    });
    add("Gallery.SliderChanged", [this] {
        SceneObject* o = engine_.Find("Canvas/Panel/Volume");
        float v = o && o->Get<Slider>() ? o->Get<Slider>()->Value() : 0;
        char text[32];
        std::snprintf(text, sizeof text, "Volume %.2f", v);
        SetText("Canvas/Panel/SliderValue", text);
        engine_.Audio().SetListenerVolume(v);
    });
    add("Gallery.NameSubmitted", [this] {
        SceneObject* o = engine_.Find("Canvas/Panel/NameInput");
        std::string name = o && o->Get<TextInput>() ? o->Get<TextInput>()->text : "";
        SetText("Canvas/Panel/Echo", name.empty() ? "(nothing yet)" : "Hello, " + name + "!");
    });
    add("Gallery.ColourChosen", [this] {
        SceneObject* o = engine_.Find("Canvas/Panel/Colours");
        SceneObject* choice = engine_.Find("Canvas/Panel/Choice");
        if (!o || !choice || !o->Get<Dropdown>()) return;
        Dropdown& d = *o->Get<Dropdown>();
        SetText("Canvas/Panel/Choice/Label", d.options[static_cast<size_t>(d.value)]);
        engine_.Tweens().ColorTo(*choice, kBlockColours[d.value % 5], 0.3f);
    });
    add("Gallery.Bounce", [this] {
        if (SceneObject* star = engine_.Find("Canvas/Panel/Star"))
            if (auto* a = star->Get<Animator>()) a->SetTrigger(engine_, "bounce");
        if (SceneObject* button = engine_.Find("Canvas/Panel/BounceButton"))
            if (auto* sound = button->Get<SoundSource>()) sound->Play(engine_);
    });
    add("Gallery.Bounced", [this] {
        ++bounces_;
        SetText("Canvas/Panel/BounceCount", "Bounces: " + std::to_string(bounces_));
        engine_.Audio().Play("score");
        if (SceneObject* sparks = engine_.Find("World/Orbit/Sparks"))
            if (auto* p = sparks->Get<ParticleEmitter>()) p->Burst(engine_, kBurstParticles);
    });
    add("Gallery.Delayed", [this] {
        delayedFired_ = true;
        RefreshStatus();
    });
}

void Gallery::BuildBoard(Engine& engine) {
    SceneObject* board = engine.Find("World/Board");
    if (!board) return;
    int columns = static_cast<int>(ValueOr(*board, "columns", 9));
    int rows = static_cast<int>(ValueOr(*board, "rows", 9));
    float step = ValueOr(*board, "step", 0.3f);
    Scene& scene = engine.CurrentScene();
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y) {
            Vec2 at{(x - (columns - 1) * 0.5f) * step, (y - (rows - 1) * 0.5f) * step};
            if (SceneObject* tile = scene.Instantiate("Tile", *board)) {
                tile->position = at;
                tile->name = "Tile" + std::to_string(x) + "_" + std::to_string(y);
                int owner = x < 3 ? 1 : (x > 5 ? 2 : 0);
                tile->Get<SpriteRenderer>()->color = kTileColours[owner];
            }
            if (SceneObject* block = scene.Instantiate("Block", *board)) {
                block->position = at;
                block->name = "Block" + std::to_string(x) + "_" + std::to_string(y);
                block->Get<SpriteRenderer>()->color = kBlockColours[engine.RandomRange(0, 5)];
                if (auto* a = block->Get<Animator>()) a->speed = engine.RandomRange(0.7f, 1.3f);
            }
        }
}

void Gallery::BuildList(Engine& engine) {
    SceneObject* panel = engine.Find("Canvas/Panel");
    SceneObject* content = engine.Find("Canvas/Panel/List/Content");
    if (!panel || !content || !content->rect) return;
    int count = static_cast<int>(ValueOr(*panel, "listRows", 12));
    float height = ValueOr(*panel, "rowHeight", 38);
    for (int i = 0; i < count; ++i) {
        SceneObject* row = engine.CurrentScene().Instantiate("Row", *content);
        if (!row) return;
        row->name = "Row" + std::to_string(i);
        row->rect->position = {0, -height * static_cast<float>(i)};
        row->rect->sizeDelta.y = height - 2;
        row->Get<TextLabel>()->text =
            "Row " + std::to_string(i + 1) + (i % 3 == 0 ? " <color=#FFD23F>★</color>" : "");
    }
    content->rect->sizeDelta.y = height * static_cast<float>(count);
}

Routine Gallery::CountSteps() {
    for (;;) {
        co_await WaitSeconds{kRoutineStepSeconds};
        ++routineSteps_;
        RefreshStatus();
    }
}

void Gallery::RefreshStatus() {
    std::string text = delayedFired_ ? "Delayed call fired" : "Delayed call pending";
    text += " · routine step " + std::to_string(routineSteps_) + " · " + Engine::RunningPlatform();
    if (!lastEvent_.empty()) text += " · " + lastEvent_;
    SetText("Canvas/Status", text);
}

void Gallery::Update(Engine& engine) {
    if (engine.GetInput().BackPressed()) engine.Quit();
    float t = static_cast<float>(engine.Clock().Time());
    if (SceneObject* bar = engine.Find("World/MaskWindow/Bar"))
        bar->position.x = std::sin(t * 1.5f) * kBarSwing;
    if (SceneObject* orbit = engine.Find("World/Orbit"))
        if (SceneObject* comet = orbit->Find("Comet")) {
            float radius = ValueOr(*orbit, "radius", 0.5f);
            float turns = ValueOr(*orbit, "turnsPerSecond", 0.3f);
            float a = t * turns * 2 * std::numbers::pi_v<float>;
            comet->position = {std::cos(a) * radius, std::sin(a) * radius};
        }
}

}  // namespace turfswap
