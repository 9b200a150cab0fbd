// The campaign's level pop-up and its list-style views, beside the map
// screen: the pop-up with a level's name, win steps and their coins, rules,
// the computer's head start and the saved game to continue or discard; the
// information box of each level on its map; the expandable list of every
// level; and the unlock effect, a fading copy of an information box that
// pays the level's first-win coins. They share the map screen's records,
// stored progress and drag test, and start a level the same way.
#pragma once

#include "meta/MetaOutlets.h"
#include "platform/core/Color.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace turfswap {

class Adventures;
class Button;
class Engine;
class SceneObject;
class SpriteRenderer;
class TextLabel;

class AdventurePopup {
public:
    // Closed and open list rows, in design units.
    static constexpr float itemHeight = 200;
    static constexpr float itemOpenExtraHeight = 500;
    static constexpr float kListTop = -20;
    static constexpr float kBadgeShift = 125;
    // A saved game this long or longer can be continued.
    static constexpr size_t kResumableLength = 5;

    AdventurePopup(Engine& engine, Adventures& owner);
    AdventurePopup(const AdventurePopup&) = delete;
    AdventurePopup& operator=(const AdventurePopup&) = delete;

    static const ScreenBindings<AdventurePopup>& Declaration();
    // Registers the operations (before the screen loads).
    void Register();
    // Finds the pop-up's objects and reads the configured values (after the screen loads).
    void Resolve();

    void SetPopupData(int32_t level);
    void ActivatePopup();
    void PopupClosed();
    void DisablePopups();
    void DeleteSave(int32_t level);
    void SetMapData(int32_t level);
    void PopulateChallengeList();
    void SpawnChallengeItem(int32_t index, int32_t realIndex);
    void ToggleItem(int32_t index);
    void AnimateChallenges(float unscaledDt);
    void BuildUnlockEffect(int32_t level);
    // The unlock effect's fade, each frame.
    void FadeUnlockEffect(float unscaledDt);
    bool PopupOpen() const;
    // Closes the pop-up (its close control).
    void ClosePopup();
    void ShowList();
    void HideList();

    // Configured in the screen's values.
    std::string lockSprite;
    std::array<Color, 3> districtColors{};  // complete, in progress, locked
    float openSpeed = 4;
    Color statusDone{0.24f, 0.75f, 0.42f, 1};
    Color statusOpen{1.0f, 0.82f, 0.24f, 1};
    Color greyText{0.6f, 0.62f, 0.68f, 1};

    // Run time.
    std::vector<std::pair<SceneObject*, SceneObject*>> challengeItems;  // row, its "Bottom"
    std::vector<std::pair<float, float>> itemAnimations;                // opening fraction, direction
    SceneObject* unlockEffect = nullptr;
    float unlockTime = 0;
    int32_t shownLevel = -1;  // the level the pop-up shows

    // Bound from the screen.
    SceneObject* popup = nullptr;
    TextLabel* title = nullptr;
    SceneObject* progress = nullptr;
    SceneObject* progressBar = nullptr;
    TextLabel* rules = nullptr;
    SceneObject* advantage = nullptr;
    TextLabel* advantageText = nullptr;
    Button* play = nullptr;
    Button* resume = nullptr;
    TextLabel* resumeText = nullptr;
    SceneObject* list = nullptr;
    SceneObject* listContent = nullptr;

private:
    // The information box of a level, found by the map screen's placement; none when absent.
    SceneObject* InfoBox(int32_t level) const;
    void Start(int32_t level, Button* used);

    Engine& engine_;
    Adventures& owner_;
    SceneObject* unlockBg_ = nullptr;       // the unlock effect's "Bg", faded each frame
    std::vector<Registration> infoClicks_;  // per level
    std::vector<Registration> rowClicks_;
    Registration playClick_, resumeClick_;
    std::vector<Registration> operations_;
};

}  // namespace turfswap
