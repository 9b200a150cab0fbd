// The links to the privacy policy and the terms of service on the main
// scene's screens (the first-run welcome), opened in the browser.
#pragma once

#include "meta/StartupData.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <vector>

namespace turfswap {

class Engine;
class WebPages;

class InfoScript {
public:
    InfoScript(Engine& engine, WebPages& pages, PageLinks links);

    static const ScreenBindings<InfoScript>& Declaration();

    void OpenPrivacy();
    void OpenTerms();

private:
    WebPages& pages_;
    PageLinks links_;
    std::vector<Registration> operations_;
};

}  // namespace turfswap
