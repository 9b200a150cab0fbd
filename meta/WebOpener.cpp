/*
 * Chooses between the terms screen and the loader at construction, from the stored firstTime
 * value, and afterwards lets the screen's named operations accept the terms or open either page.
 */
#include "meta/WebOpener.h"

#include "meta/WebPages.h"
#include "platform/engine/Engine.h"
#include "profile/Prefs.h"

namespace turfswap {

const ScreenBindings<WebOpener>& WebOpener::Declaration() {
    static const ScreenBindings<WebOpener> declaration = [] {
        ScreenBindings<WebOpener> d("WebOpener", "loader");
        d.Bind("Canvas/Loader", &WebOpener::loaderCanvas)
            .Bind("Canvas/Terms", &WebOpener::termsCanvas)
            .Operation("WebOpener.AcceptTerms", &WebOpener::AcceptTerms)
            .Operation("WebOpener.OpenPrivacy", &WebOpener::OpenPrivacy)
            .Operation("WebOpener.OpenTerms", &WebOpener::OpenTerms);
        return d;
    }();
    return declaration;
}

WebOpener::WebOpener(Engine& engine, KeyValueStore& store, WebPages& pages, PageLinks links)
    : pages_(pages), links_(std::move(links)) {
    const ScreenBindings<WebOpener>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    declaration.Resolve(engine, *this);
    // A stored 0 counts as a first start. The two canvases get opposite states, so exactly one of
    // them is active.
    const bool firstStart = store.GetInt(Prefs::firstTime) == 0;
    termsCanvas->activeSelf = firstStart;
    loaderCanvas->activeSelf = !firstStart;
}

void WebOpener::AcceptTerms() {
    // Only swaps the canvases; the store is not written here, so firstTime keeps its value.
    loaderCanvas->activeSelf = true;
    termsCanvas->activeSelf = false;
}

void WebOpener::OpenPrivacy() {
    pages_.Open(links_.privacy);
}

void WebOpener::OpenTerms() {
    pages_.Open(links_.terms);
}

}  // namespace turfswap
