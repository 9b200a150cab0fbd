// What the tutorial shows, as the tutorial sees it: the tutorial layer over
// the match screen with its instruction line and pulsing hint line, the parts
// of the match screen it reveals one board after another, the looping hint
// finger. TutorialOverlay draws it on
// the match screen; tests use a fake.
#pragma once

#include "platform/engine/Math.h"

#include <cstdint>
#include <string>

namespace turfswap {

class TutorialScreen {
public:
    virtual ~TutorialScreen() = default;
    // The tutorial layer and its touch handling on or off; off hides every part of it.
    virtual void SetLayerActive(bool on) = 0;
    // The instruction line shows the text of a key (empty: nothing), at a scale.
    virtual void SetInfoText(const std::string& key) = 0;
    virtual void SetInfoScale(float scale) = 0;
    // The hint line likewise.
    virtual void SetHintText(const std::string& key) = 0;
    virtual void SetHintScale(float scale) = 0;
    // The parts of the match screen the tutorial reveals, by number.
    virtual int32_t ElementCount() const = 0;
    virtual void SetElementShown(int32_t element, bool shown) = 0;
    // The hint finger: made from its template (returns the template's full scale), placed
    // and scaled, and removed. Placing or removing a finger that is not there does nothing.
    virtual float MakeFinger() = 0;
    virtual void PlaceFinger(Vec2 position, float scale) = 0;
    virtual void RemoveFinger() = 0;
};

}  // namespace turfswap
