/*
 * Drives the connection overlay and its update panel. The first instance binds the screen's
 * objects, marks that screen to survive loads and registers for frame updates, after which Update
 * copies the connection's progress to the slider. Showing and hiding work directly on the bound
 * objects.
 */
#include "meta/Loading.h"

#include "meta/WebPages.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Slider.h"

namespace turfswap {

Loading* Loading::instance = nullptr;

const ScreenBindings<Loading>& Loading::Declaration() {
    static const ScreenBindings<Loading> declaration = [] {
        ScreenBindings<Loading> d("Loading", "overlay");
        d.Bind("Canvas/Update", &Loading::updateCanvas)
            .Bind("Canvas/Connecting", &Loading::loadingCanvas)
            .Bind("Canvas/Connecting/Card/Progress", &Loading::loadingSlider)
            .Operation("Loading.OpenUpdatePage", &Loading::OpenUpdatePage);
        return d;
    }();
    return declaration;
}

Loading::Loading(Engine& engine, LoadingServices services)
    : platform(Engine::RunningPlatform()), services_(std::move(services)) {
    // A duplicate leaves before binding or registering anything, so its object pointers stay null;
    // the null checks in ActivateLoading and ShowUpdate make those calls do nothing on it.
    if (instance) return;
    const ScreenBindings<Loading>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    declaration.Resolve(engine, *this);
    for (const auto& scene : engine.Scenes())
        if (scene->name == declaration.Screen()) scene->keptAcrossLoads = true;
    instance = this;
    behaviour_ = engine.AddBehaviour(*this);
}

Loading::~Loading() {
    if (instance == this) instance = nullptr;
}

void Loading::ActivateLoading(bool onoff) {
    if (loadingCanvas) loadingCanvas->activeSelf = onoff;
}

void Loading::ShowUpdate() {
    if (updateCanvas) updateCanvas->activeSelf = true;
}

void Loading::OpenUpdatePage() {
    // On a platform other than these two the button has no effect.
    if (platform == "Android")
        services_.pages.Open(services_.links.storeAndroid);
    else if (platform == "iOS")
        services_.pages.Open(services_.links.storeIos);
}

void Loading::Update(Engine&) {
    // The slider is bound together with the canvas, so the canvas check covers it as well.
    if (!loadingCanvas || !loadingCanvas->activeSelf || !services_.progress) return;
    loadingSlider->SetValue(services_.progress->GetPercentage());
}

}  // namespace turfswap
