// The gallery: a screen that shows every kind of engine object at once, so
// the engine can be tried by hand and checked headless. A 9 x 9 board of
// animated blocks copied from templates, sorting layers, a mask, a trail,
// particles, colour-tagged text, buttons, a slider, a text field, a drop-down,
// a scroll list, an animator with a trigger and an event, a tween, a delayed
// call, a routine, Perlin noise, sound, and the focus, pause and back-key
// notifications. It is also the model screen controller: its bindings and
// operations are declared once (Declaration(), which the data check reads),
// and every registration is a handle it keeps as a member.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <string>
#include <vector>

namespace turfswap {

class Animator;
class Dropdown;
class ParticleEmitter;
class Slider;
class SoundSource;
class TextInput;
class TextLabel;

class Gallery : public Behaviour {
public:
    // Registers the gallery's operations, loads its screen and fills it.
    explicit Gallery(Engine& engine);
    void Update(Engine& engine) override;

    // The gallery's screen, the objects it binds and the operations it registers.
    static const ScreenBindings<Gallery>& Declaration();

    int Clicks() const { return clicks_; }
    int Bounces() const { return bounces_; }
    int RoutineSteps() const { return routineSteps_; }
    bool DelayedCallFired() const { return delayedFired_; }

private:
    // The operations, by the names in Declaration().
    void Click();
    void SliderChanged();
    void NameSubmitted();
    void ColorChosen();
    void Bounce();
    void Bounced();
    void Delayed();

    void BuildBoard(Engine& engine);
    void BuildList(Engine& engine);
    void RefreshStatus();
    Routine CountSteps();

    Engine& engine_;
    int clicks_ = 0;
    int bounces_ = 0;
    int routineSteps_ = 0;
    bool delayedFired_ = false;
    std::string lastEvent_;
    float orbitRadius_ = 0;  // the comet's orbit, from the orbit's tuning values
    float orbitTurnsPerSecond_ = 0;

    // Bound from the screen by Declaration().
    SceneObject* board_ = nullptr;
    SceneObject* panel_ = nullptr;
    SceneObject* listContent_ = nullptr;
    SceneObject* maskedBar_ = nullptr;
    SceneObject* orbit_ = nullptr;
    SceneObject* comet_ = nullptr;
    SceneObject* choice_ = nullptr;
    TextLabel* status_ = nullptr;
    TextLabel* clickCount_ = nullptr;
    TextLabel* sliderValue_ = nullptr;
    TextLabel* echo_ = nullptr;
    TextLabel* choiceLabel_ = nullptr;
    TextLabel* bounceCount_ = nullptr;
    Slider* volume_ = nullptr;
    TextInput* nameInput_ = nullptr;
    Dropdown* colors_ = nullptr;
    Animator* star_ = nullptr;
    SoundSource* bounceSound_ = nullptr;
    ParticleEmitter* sparks_ = nullptr;

    // Last, so they are released first: nothing calls back into a gallery
    // that is being destroyed.
    std::vector<Registration> operations_;
    Registration behaviour_, routine_, focus_, pause_, quit_;
};

}  // namespace turfswap
