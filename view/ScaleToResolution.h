// A player's side object on the match screen (the two characters below the
// board) scaled with the screen's shape: narrower than 9:16 it shrinks with
// the width, wider it grows up to `maxScale`. The side whose turn is shown
// eases up to a base of 0.9 while the other eases down to 0.8, in a quarter
// of a second. On player 2's side (`flip`) it is mirrored. Its settings are
// the object's values:
//
//     "values": {"scaleToResolution": {"maxScale": 1.1, "flip": true}}
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"

#include <cstdint>
#include <string>

namespace turfswap {

class Engine;
class SceneObject;

struct SideScale {
    static constexpr const char* kValues = "scaleToResolution";

    float defScale = 0.8f;             // the base scale to start from
    float maxScale = 1;                // cap of the screen-shape factor
    bool flip = false;                 // stands on player 2's side, mirrored
    bool disableScaleChanger = false;  // keep defScale as it is

    // Reads the object's "scaleToResolution" values; absent, the defaults. Throws
    // DataError naming `file` and the object's entry.
    static SideScale Read(const SceneObject& object, const std::string& file, const std::string& entry);
};

class ScaleToResolution : public Behaviour {
public:
    // The screen shape the base scale is drawn for (9:16).
    static constexpr float kDesignAspect = 0.5625f;
    // Base of the side whose turn is shown, and of the other.
    static constexpr float kTurnScale = 0.9f;
    static constexpr float kIdleScale = 0.8f;
    // Easing factor per second of unscaled time.
    static constexpr float kEaseRate = 4;
    // The tutorial's small board leaves room for bigger characters.
    static constexpr float kTutorialGrowth = 1.25f;

    // Scales the object at once and every frame from then on.
    ScaleToResolution(Engine& engine, SceneObject& object, const SideScale& settings);
    ScaleToResolution(const ScaleToResolution&) = delete;
    ScaleToResolution& operator=(const ScaleToResolution&) = delete;

    float defScale;            // the current base scale
    float maxScale;            // cap of the screen-shape factor
    bool flip;                 // stands on player 2's side, mirrored
    bool disableScaleChanger;  // keep defScale as it is

    void Update(Engine& engine) override;

    // The base the side object heads for: the side whose turn is shown (as the
    // local player sees it, mirrored for the second online player) gets the turn scale.
    static float TargetScale(int32_t visualTurn, bool flip, bool flipped);
    // min((width / height) / 9:16, maxScale).
    static float AspectFactor(float aspect, float maxScale);

private:
    // Writes the object's scale from the base, the screen shape and the board.
    void Apply(Engine& engine);

    SceneObject& object_;
    Registration hook_;
};

}  // namespace turfswap
