// The terms screen of the very first start, on the loader scene: until the
// player accepts the terms it covers the loader, whose animation (and so the
// loading of the main scene) waits. Any later start finds the stored
// settings set up and hides the terms screen for good. Its two links open
// the privacy policy and the terms of service in the browser.
#pragma once

#include "meta/StartupData.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"
#include "rules/Services.h"

#include <vector>

namespace turfswap {

class Engine;
class SceneObject;
class WebPages;

class WebOpener {
public:
    SceneObject* loaderCanvas = nullptr;  // the loader's screen
    SceneObject* termsCanvas = nullptr;   // the terms screen

    // Shows the terms screen over a waiting loader on a first start, else hides it.
    WebOpener(Engine& engine, KeyValueStore& store, WebPages& pages, PageLinks links);

    static const ScreenBindings<WebOpener>& Declaration();

    // Hides the terms screen and lets the loader run.
    void AcceptTerms();
    void OpenPrivacy();
    void OpenTerms();

    bool TermsShown() const { return termsCanvas && termsCanvas->activeSelf; }

private:
    WebPages& pages_;
    PageLinks links_;
    std::vector<Registration> operations_;
};

}  // namespace turfswap
