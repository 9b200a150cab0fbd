// The campaign's map screen: a vertical scroll of maps, each with its level
// markers, the focused map's panel (chapter progress, city status, rewards),
// each map's lock banner with its buy button, the rewards of first wins and
// completed maps paid once per opening of the screen, the focus moves and
// the drag test that keeps a swipe from opening the level pop-up, and the
// coin counter, which counts coins won here as their flyers land. Starting a
// level hands its number to the live board (Grid::GameSetup, offline). The
// stored progress and its rules are AdventureProgress's; the level pop-up,
// the information boxes, the list view and the unlock effect are
// AdventurePopup's, beside it.
//
// The screen's objects are found once, when the screen is built: one
// `content` child per map, in map order, each with its city overlay first
// (an information box per level, the lock banner last) and its "Levels"
// markers, one per level in record order. A screen whose maps or markers do
// not match the campaign's records is refused with the screen's file.
#pragma once

#include "meta/AdventureNodes.h"
#include "meta/AdventurePopup.h"
#include "meta/MetaOutlets.h"
#include "platform/core/Color.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

class AdventureProgress;
class Button;
class CampaignData;
class Engine;
class MatchCharacters;
class SceneObject;
class SpriteRenderer;
class TextLabel;

// What the map screen reaches besides the engine, handed in by the scene.
struct AdventuresServices {
    AdventureProgress& progress;
    Badges& badges;
    ItemGrants& grants;
    CoinFlyers& flyers;
    MenuNavigation& navigation;
    MatchCharacters* characters = nullptr;  // emote icons of the rewards; none shows no icon
};

class Adventures final : public Behaviour {
public:
    // The live map screen; set by the wiring root.
    static Adventures* instance;

    // The screen's name and the seconds things wait.
    static constexpr const char* kScreen = "campaign";
    // The campaign's window in the menus, the first number of its badges' paths.
    static constexpr int32_t kWindow = 3;
    static constexpr float kSetAllDelaySeconds = 0.5f;
    static constexpr float kNextMapDelaySeconds = 1.0f;
    static constexpr float kScrollRate = 4.5f;
    static constexpr float kProgressRate = 5.3f;
    static constexpr float kUnlockFadeRate = 1.7f;
    static constexpr float kPulse = 0.05f;
    static constexpr float kPulseSpeed = 5.0f;
    static constexpr float kDragPixels = 10.0f;
    static constexpr int32_t kScriptedWheelLevel = 4;
    static constexpr int32_t kScriptedTickets = 4;

    // Registers the operations, loads the screen next to the loaded ones and finds its objects;
    // throws DataError (the screen) or std::runtime_error (maps or markers that do not match).
    Adventures(Engine& engine, AdventuresServices services);
    ~Adventures() override;
    Adventures(const Adventures&) = delete;
    Adventures& operator=(const Adventures&) = delete;

    static const ScreenBindings<Adventures>& Declaration();

    // Shows the screen and turns it on with the focused map's city open; true.
    bool Open();
    // A level begins: the pop-up and the screen give way to the match.
    void LevelStarted();
    // Hides the screen and the pop-up (the map waits behind the start's other steps).
    void Close();
    bool IsOpen() const;

    // ---- the map screen ----
    void ViewTurnedOn();
    void SetAllMapData();
    void SetMapDataV2(int32_t level);
    void SetCityInfosV2(int32_t map);
    void InstaFocus();
    void NextMap();
    void PrevMap();
    void PopClick(int32_t map);
    void PopCity(int32_t map, bool insta);
    void CloseCities();
    void SetCityInfos(int32_t map);
    void UnlockMap(int32_t map);
    void UpdateTrophys(int32_t level);
    // The content child and the marker index in its "Levels" of a level.
    std::array<int32_t, 2> GetScenePlacements(int32_t level) const;
    void SpawnBigRewards(int32_t map, int32_t which);
    void PointerDown();
    void PointerUp();
    // The drag test: true when the pointer moved more than kDragPixels since it went down.
    bool lockPopup();
    // Starts a level on the live board.
    bool StartLevel(int32_t level);

    void Update(Engine& engine) override;

    AdventurePopup& Popup() { return popup_; }
    Badges& BadgeOutlet() { return s_.badges; }
    CoinFlyers& FlyerOutlet() { return s_.flyers; }
    AdventureProgress& Progress() { return s_.progress; }
    int32_t currentPos = 0;
    float targetPos = 0;
    Vec2 pointerDownPos;
    float swipeExtra = 0;
    bool doneEffects = false;
    SceneObject* activeLevel = nullptr;

    // Configured in the screen's values.
    std::vector<std::string> levelBgSprite, levelBgCompleteSprite, levelLockSprite;
    std::string goldSprite;

    // Bound from the screen.
    SceneObject* screen = nullptr;
    SceneObject* content = nullptr;
    SceneObject* rewardInfo = nullptr;
    SceneObject* popup = nullptr;
    SceneObject* popupProgress = nullptr;
    TextLabel* mapTitleText = nullptr;
    // The map's coin counter, top right: the coins won here fly to its icon.
    SceneObject* coinCounter = nullptr;
    SceneObject* coinIcon = nullptr;

    using Marker = AdventureNodes::Marker;
    using MapNodes = AdventureNodes::Map;
    const std::vector<MapNodes>& Maps() const { return maps_; }

private:
    void NextMapOperation();
    void PrevMapOperation();
    // The counter shows the stored coins less those still flying to it, and jumps as its number
    // rises while the map shows (a coin landed); `fresh` shows the number without the jump.
    void CoinsChanged(bool fresh = false);
    void PayRewards();
    void SetFocus(int32_t map);
    void FindMaps();
    const CampaignData& Campaign() const;

    Engine& engine_;
    AdventuresServices s_;
    std::vector<MapNodes> maps_;

    // The panels' texts and images.
    TextLabel *sagaTitle_ = nullptr, *sagaInfo_ = nullptr, *sagaRewardText_ = nullptr;
    SpriteRenderer *sagaRewardIcon_ = nullptr, *sagaRewardIcon2_ = nullptr, *sagaRewardItem_ = nullptr;
    TextLabel *progressTitle_ = nullptr, *progressUnlock_ = nullptr, *progressCompleted_ = nullptr;
    TextLabel *progressInfo1_ = nullptr, *progressInfo2_ = nullptr;
    TextLabel *rewardsInfo1_ = nullptr, *rewardsInfo2_ = nullptr, *rewardsText_ = nullptr;
    SpriteRenderer *rewardsIcon_ = nullptr, *rewardsIcon2_ = nullptr, *rewardsItem_ = nullptr;
    TextLabel* coinText_ = nullptr;
    int64_t coinsShown_ = 0;
    SceneObject* rewardsAnchor_ = nullptr;

    AdventurePopup popup_;
    // Last, so they are released first.
    std::vector<Registration> operations_;
    Registration behaviour_, setAllCall_, nextMapCall_;
};

}  // namespace turfswap
