// Turns its object about the view axis at a steady rate, clockwise on screen:
// the loading spinners. Real time by default, so a paused game still spins.
#pragma once

#include "platform/engine/Component.h"

namespace turfswap {

class Rotator : public Component {
public:
    float turnsPerSecond = 0.4f;  // full turns; 0.4 is 144 degrees a second
    bool unscaledTime = true;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Rotator>(*this); }
    void Update(Engine& engine) override;
};

}  // namespace turfswap
