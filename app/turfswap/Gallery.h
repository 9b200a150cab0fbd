// The gallery: a screen that shows every kind of engine object at once, so
// the engine can be tried by hand and checked headless. A 9 x 9 board of
// animated blocks copied from templates, sorting layers, a mask, a trail,
// particles, colour-tagged text, buttons, a slider, a text field, a drop-down,
// a scroll list, an animator with a trigger and an event, a tween, a delayed
// call, a routine, Perlin noise, sound, and the focus, pause and back-key
// notifications.
#pragma once

#include "engine/Engine.h"
#include "platform/engine/Registration.h"

#include <string>
#include <vector>

namespace turfswap {

class Gallery : public Behaviour {
public:
    // Registers the gallery's operations, loads its screen and fills it.
    explicit Gallery(Engine& engine);
    void Update(Engine& engine) override;

    int Clicks() const { return clicks_; }
    int Bounces() const { return bounces_; }
    int RoutineSteps() const { return routineSteps_; }
    bool DelayedCallFired() const { return delayedFired_; }

private:
    void Register(Engine& engine);
    void BuildBoard(Engine& engine);
    void BuildList(Engine& engine);
    void SetText(const char* path, const std::string& text);
    void RefreshStatus();
    Routine CountSteps();

    Engine& engine_;
    int clicks_ = 0;
    int bounces_ = 0;
    int routineSteps_ = 0;
    bool delayedFired_ = false;
    std::string lastEvent_;
    Vec2 layersHome_;
    bool layersHomeKnown_ = false;
    // Last, so they are released first: nothing calls back into a gallery
    // that is being destroyed.
    std::vector<Registration> operations_;
    Registration behaviour_, routine_, focus_, pause_, quit_;
};

}  // namespace turfswap
