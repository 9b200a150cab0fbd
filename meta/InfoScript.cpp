/*
 * Ties two named screen operations to opening the privacy and terms pages, each passing its stored
 * link to the shared page opener.
 */
#include "meta/InfoScript.h"

#include "meta/WebPages.h"

namespace turfswap {

const ScreenBindings<InfoScript>& InfoScript::Declaration() {
    static const ScreenBindings<InfoScript> declaration = [] {
        ScreenBindings<InfoScript> d("InfoScript", "match");
        d.Operation("InfoScript.OpenPrivacy", &InfoScript::OpenPrivacy)
            .Operation("InfoScript.OpenTerms", &InfoScript::OpenTerms);
        return d;
    }();
    return declaration;
}

// Members are set in declaration order, so the pages and links are in place before the operations
// are registered.
InfoScript::InfoScript(Engine& engine, WebPages& pages, PageLinks links)
    : pages_(pages), links_(std::move(links)), operations_(Declaration().Register(engine, *this)) {}

void InfoScript::OpenPrivacy() {
    pages_.Open(links_.privacy);
}

void InfoScript::OpenTerms() {
    pages_.Open(links_.terms);
}

}  // namespace turfswap
