// The pop-up in front of a rewarded advert: its button shows the advert, its
// check box ("skip this from now on", kept in the store) makes every later
// opening go straight to the advert without asking.
#pragma once

#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <vector>

namespace turfswap {

class Engine;
class KeyValueStore;
class RewardedAdverts;
class SceneObject;

class AdPopup {
public:
    SceneObject* popup = nullptr;
    SceneObject* check = nullptr;  // the tick of the check box, shown while asked not to show again

    // Finds the pop-up on the menu screen (loaded beside what is loaded); it starts hidden.
    // Throws DataError naming a missing object.
    AdPopup(Engine& engine, KeyValueStore& store, RewardedAdverts& adverts);
    AdPopup(const AdPopup&) = delete;
    AdPopup& operator=(const AdPopup&) = delete;

    static const ScreenBindings<AdPopup>& Declaration();

    // Opens the pop-up, or shows the advert at once when the player asked not to be asked.
    void Open();
    void Close();
    bool IsOpen() const;
    // Hides the pop-up and shows the advert.
    void ShowRewarded();
    // Turns "don't show again" over in the store.
    void DontShowAgain();

private:
    void DrawCheck();

    KeyValueStore& store_;
    RewardedAdverts& adverts_;
    std::vector<Registration> operations_;
};

}  // namespace turfswap
