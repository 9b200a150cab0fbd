// The registry of the menus' pop-ups and the gate of a sideways swipe between
// the menus' windows. Each pop-up of the menus is registered by the
// controller of its screen, which keeps the handle for as long as the pop-up
// exists; the registry answers whether any of them is shown (the customizer
// holds its tabs meanwhile) and whether a swipe between windows may start:
// not while the connection overlay is up, a pop-up is shown or the
// customizer is the window shown, and only once a window is shown at all.
#pragma once

#include "meta/Customizer.h"
#include "platform/engine/Registration.h"

#include <vector>

namespace turfswap {

class Notifications;
class SceneObject;

struct MenuSwiperServices {
    const Notifications& notifications;          // the window shown
    const SceneObject* loadingCanvas = nullptr;  // the connection overlay; none: never up
};

class MenuSwiper final : public PopupWatch {
public:
    // The customizer's window, where a swipe would fight the tray's own drags.
    static constexpr int32_t kCustomizerWindow = 4;

    // Set by the menus when the home menu is entered and cleared when a match starts.
    bool active = false;

    explicit MenuSwiper(MenuSwiperServices services);
    MenuSwiper(const MenuSwiper&) = delete;
    MenuSwiper& operator=(const MenuSwiper&) = delete;

    // Keeps a pop-up until the handle goes; the handle must go before the pop-up does.
    Registration Register(SceneObject& popup);
    // Every pop-up kept, in the order registered.
    const std::vector<SceneObject*>& popups() const { return popups_; }

    // True when any kept pop-up is shown (active with all its parents).
    bool AnyPopupActive() const override;
    // Whether a sideways swipe between windows may start now.
    bool CanSwipe() const;

private:
    MenuSwiperServices s_;
    std::vector<SceneObject*> popups_;
    Registration::Lifetime lifetime_ = Registration::NewLifetime();
};

}  // namespace turfswap
