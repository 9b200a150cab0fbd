// The match-found countdown on the match screen: three seconds of digits
// that shrink each second, the saving notice when an offline level is set
// aside, the transition shown just before the end; then the online match
// starts (or the filler match, set up without a room).
#pragma once

#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <vector>

namespace turfswap {

class Engine;
class MoveManager;
class RpsDemoConnect;
class SceneObject;
class TextLabel;

class MatchFoundPopup {
public:
    static MatchFoundPopup* instance;
    // Seconds of the countdown.
    static constexpr float kCountdownSeconds = 3.0f;
    // The transition shows when the countdown falls below this.
    static constexpr float kTransitionSeconds = 0.2f;

    SceneObject* popup = nullptr;       // the whole pop-up; its first child is the panel
    SceneObject* panel = nullptr;       // shown while the countdown runs
    TextLabel* counterText = nullptr;   // the countdown digits
    SceneObject* counter = nullptr;     // the digits' object, scaled each frame
    SceneObject* savingText = nullptr;  // shown when an offline match is set aside
    SceneObject* transition = nullptr;  // the screen's transition
    bool transitionSpawned = false;
    float countDown = 0;
    bool filler = false;

    MatchFoundPopup(Engine& engine, RpsDemoConnect& matchmaking);
    ~MatchFoundPopup();
    MatchFoundPopup(const MatchFoundPopup&) = delete;
    MatchFoundPopup& operator=(const MatchFoundPopup&) = delete;

    static const ScreenBindings<MatchFoundPopup>& Declaration();

    // Shows the countdown; `saving` shows the saving notice, `fillerMatch` leads to a filler match.
    void MatchFound(bool saving, bool fillerMatch);
    // The panel is showing.
    bool locked() const { return panel && panel->activeSelf; }
    // The per-frame work, with the unscaled frame time.
    void Update(float unscaledDt);

private:
    RpsDemoConnect& matchmaking_;
    std::vector<Registration> operations_;
};

}  // namespace turfswap
