/*
 * Decides whether a rewarded advert is asked about first or shown at once. The stored
 * DisableAdPopup setting drives it: Open reads it, DontShowAgain flips it and DrawCheck copies it
 * to the tick, so all three have to agree that 1 means skipping the question.
 */
#include "meta/AdPopup.h"

#include "meta/WheelOutlets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "profile/Prefs.h"
#include "rules/Services.h"

namespace turfswap {

const ScreenBindings<AdPopup>& AdPopup::Declaration() {
    static const ScreenBindings<AdPopup> declaration = [] {
        ScreenBindings<AdPopup> d("AdPopup", "menu");
        d.Bind("AdPopup", &AdPopup::popup)
            .Bind("AdPopup/Box/ShowAgain/Image/Image", &AdPopup::check)
            .Operation("AdPopup.Open", &AdPopup::Open)
            .Operation("AdPopup.Close", &AdPopup::Close)
            .Operation("AdPopup.ShowRewarded", &AdPopup::ShowRewarded)
            .Operation("AdPopup.DontShowAgain", &AdPopup::DontShowAgain);
        return d;
    }();
    return declaration;
}

AdPopup::AdPopup(Engine& engine, KeyValueStore& store, RewardedAdverts& adverts)
    : store_(store), adverts_(adverts) {
    const ScreenBindings<AdPopup>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    // The screen has to be loaded before Resolve looks for its objects, and popup is null until
    // Resolve has bound it.
    engine.LoadSceneShared(declaration.Screen());
    declaration.Resolve(engine, *this);
    popup->activeSelf = false;
}

void AdPopup::Open() {
    if (store_.GetInt(Prefs::DisableAdPopup) == 1) {
        popup->activeSelf = false;
        adverts_.ShowRewarded();
        return;
    }
    popup->activeSelf = true;
    DrawCheck();
}

void AdPopup::Close() {
    popup->activeSelf = false;
}

bool AdPopup::IsOpen() const {
    return popup->activeSelf;
}

void AdPopup::ShowRewarded() {
    popup->activeSelf = false;
    adverts_.ShowRewarded();
}

void AdPopup::DontShowAgain() {
    // 0 turns into 1 and any other value into 0, so a second press brings the question back.
    store_.SetInt(Prefs::DisableAdPopup, store_.GetInt(Prefs::DisableAdPopup) == 0 ? 1 : 0);
    DrawCheck();
}

void AdPopup::DrawCheck() {
    check->activeSelf = store_.GetInt(Prefs::DisableAdPopup) == 1;
}

}  // namespace turfswap
