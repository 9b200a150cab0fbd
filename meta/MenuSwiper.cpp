/*
 * Keeps pointers to the registered pop-ups and reads their state afresh at each question, so
 * showing or hiding one needs no call here.
 */
#include "meta/MenuSwiper.h"

#include "meta/Notifications.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace turfswap {

MenuSwiper::MenuSwiper(MenuSwiperServices services) : s_(services) {}

Registration MenuSwiper::Register(SceneObject& popup) {
    popups_.push_back(&popup);
    return Registration(lifetime_, [this, p = &popup] {
        const auto it = std::find(popups_.begin(), popups_.end(), p);
        // One entry goes per handle, so a pop-up registered twice stays listed until both handles
        // are gone.
        if (it != popups_.end()) popups_.erase(it);
    });
}

bool MenuSwiper::AnyPopupActive() const {
    return std::any_of(popups_.begin(), popups_.end(),
                       [](const SceneObject* p) { return !p->Destroyed() && p->ActiveInHierarchy(); });
}

bool MenuSwiper::CanSwipe() const {
    if (s_.loadingCanvas && s_.loadingCanvas->ActiveInHierarchy()) return false;
    if (AnyPopupActive()) return false;
    const int32_t window = s_.notifications.CurrentWindow();
    return window != kCustomizerWindow && window != -1;
}

}  // namespace turfswap
