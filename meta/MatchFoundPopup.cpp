/*
 * Runs the countdown between finding a match and starting it. The constructor hands this pop-up to
 * the matchmaking object, MatchFound shows the panel and sets the timer, and Update counts down
 * and then tells matchmaking which kind of match to start. Nothing here registers for frames, so
 * the owner has to call Update each frame.
 */
#include "meta/MatchFoundPopup.h"

#include "meta/RpsDemoConnect.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"

#include <cmath>
#include <string>

namespace turfswap {

MatchFoundPopup* MatchFoundPopup::instance = nullptr;

namespace {
constexpr float kDigitsBaseScale = 0.7f;
constexpr float kDigitsPulse = 0.3f;
}  // namespace

const ScreenBindings<MatchFoundPopup>& MatchFoundPopup::Declaration() {
    static const ScreenBindings<MatchFoundPopup> declaration = [] {
        ScreenBindings<MatchFoundPopup> d("MatchFoundPopup", "match");
        // The counter's path is bound twice: once as the object to scale, once as the label to
        // write.
        d.Bind("MatchFound", &MatchFoundPopup::popup)
            .Bind("MatchFound/Panel", &MatchFoundPopup::panel)
            .Bind("MatchFound/Panel/Counter", &MatchFoundPopup::counter)
            .Bind("MatchFound/Panel/Counter", &MatchFoundPopup::counterText)
            .Bind("MatchFound/Panel/Saving", &MatchFoundPopup::savingText)
            .Bind("MatchFound/Transition", &MatchFoundPopup::transition);
        return d;
    }();
    return declaration;
}

MatchFoundPopup::MatchFoundPopup(Engine& engine, RpsDemoConnect& matchmaking) : matchmaking_(matchmaking) {
    if (!instance) instance = this;
    const ScreenBindings<MatchFoundPopup>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    declaration.Resolve(engine, *this);
    popup->activeSelf = true;
    panel->activeSelf = false;
    transition->activeSelf = false;
    matchmaking_.SetPopup(this);
}

MatchFoundPopup::~MatchFoundPopup() {
    // Matchmaking must not keep a pointer to a destroyed pop-up.
    matchmaking_.SetPopup(nullptr);
    if (instance == this) instance = nullptr;
}

void MatchFoundPopup::MatchFound(bool saving, bool fillerMatch) {
    savingText->activeSelf = saving;
    filler = fillerMatch;
    if (filler) matchmaking_.Disconnect();
    // A call during a running countdown starts it again from the full time and hides the
    // transition.
    panel->activeSelf = true;
    transitionSpawned = false;
    transition->activeSelf = false;
    countDown = kCountdownSeconds;
}

void MatchFoundPopup::Update(float unscaledDt) {
    if (!locked()) return;
    countDown -= unscaledDt;
    if (countDown < kTransitionSeconds && !transitionSpawned) {
        transitionSpawned = true;
        transition->activeSelf = true;
    }
    // The fraction falls from nearly 1 to 0 within each second: at 2.75 the digit is 3 and the
    // scale 0.7 + 0.3 * 0.75 = 0.925.
    const float fraction = countDown - std::floor(countDown);
    const float scale = kDigitsBaseScale + kDigitsPulse * fraction;
    counter->scale = {scale, scale};
    counterText->text = std::to_string(static_cast<int>(std::ceil(std::max(countDown, 0.0f))));
    if (countDown >= 0) return;
    panel->activeSelf = false;
    transition->activeSelf = false;
    // The flag is copied and reset, and the panel hidden, before matchmaking is called, so a new
    // MatchFound made during that call is not overwritten afterwards.
    const bool fillerMatch = filler;
    filler = false;
    if (fillerMatch)
        matchmaking_.FillerGameStarted();
    else
        matchmaking_.GameStarted();
}

}  // namespace turfswap
