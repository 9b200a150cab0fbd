// The home screen's online progression: the player's town (picture, name,
// the progress inside it, "score/needed") and the daily bar of ten points
// that pays five tickets once a day. The end screen of an online match stores
// pending coins, bar points and trophies; OnViewActivated, called as the home
// screen opens, pays them out: coins in flyers of 25 through CoinFlyers (the
// payout rounded up to whole flyers), points onto the bar while today's bar
// is open (dropped on a day it is full), two trophy flyers for any trophies,
// and a town reached for the first time shows the town-unlock panel, with
// sparkles over it until it is closed. Each frame, while the navigation shows
// the home window and no match runs, the bars ease toward their values and a
// bar of ten pays its tickets and hides until the next day.
//
// A stored value out of range (bar points outside 0..10, a pending amount
// below 0 or beyond what a match stores) is read as 0 and logged; the header
// stays free of the engine's own headers, so the wiring root can set the
// instance without them.
#pragma once

#include "meta/TownData.h"
#include "meta/TownLadder.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace turfswap {

class CoinFlyers;
class DayClock;
class DebugLog;
class Engine;
class KeyValueStore;
class MenuNavigation;
class PlatformRandom;
class RewardFlyers;
class Scene;
class SceneObject;
class Slider;
class SpriteRenderer;
class TextLabel;
class Wallet;
template <class C>
class ScreenBindings;

// What the progression works with.
struct OnlineProgressServices {
    KeyValueStore& store;
    DebugLog& log;
    Wallet& wallet;
    PlatformRandom& random;
    DayClock& clock;
    MenuNavigation& navigation;
    CoinFlyers& coins;
    RewardFlyers& flyers;
    TownData towns;  // taken by the towns' ladder
};

class OnlineProgress final : public Behaviour {
public:
    static inline OnlineProgress* instance = nullptr;
    static constexpr int32_t kHomeWindow = 2;
    static constexpr float kBumpScale = 1.4f;
    static constexpr float kBumpEase = 5;         // per unscaled second
    static constexpr float kBarEase = 5;          // the daily bar, per unscaled second
    static constexpr float kTownEase = 3;         // the town's bar, per unscaled second
    static constexpr float kSparkleEvery = 0.2f;  // unscaled seconds
    static constexpr float kSparkleLife = 0.9f;
    static constexpr float kPointDelay = 0.4f;
    static constexpr float kTrophyDelay = 0.8f;
    static constexpr int32_t kTrophyFlyers = 2;
    // The most a match stores as pending coins, points or trophies; more is damage.
    static constexpr int32_t kMostPending = 1000;

    // Bound from the screen.
    SpriteRenderer* town = nullptr;
    TextLabel* townNameText = nullptr;
    Slider* townProgression = nullptr;
    TextLabel* townInfoText = nullptr;
    Slider* progressSlider = nullptr;
    TextLabel* progressText = nullptr;
    SceneObject* onlineProgParent = nullptr;
    SceneObject* unlockObject = nullptr;
    SpriteRenderer* unlockImage = nullptr;  // the panel's "TownImage"
    TextLabel* unlockName = nullptr;        // "TownName"
    TextLabel* unlockInfo = nullptr;        // "TownInfo"
    SceneObject* sparkleTemplate = nullptr;
    SceneObject* rewardBox = nullptr;
    SceneObject* trophy = nullptr;
    SceneObject* playButton = nullptr;
    SceneObject* progs = nullptr;

    float targetValue = 0;  // the daily bar's target (run time)
    float lastSpawn = 0;    // seconds since the last sparkle (run time)

    // Loads the menu screen beside what is loaded (once) and finds its objects; the panel and
    // the sparkle template start hidden. Throws DataError naming a missing object.
    OnlineProgress(Engine& engine, OnlineProgressServices services);
    ~OnlineProgress() override;
    OnlineProgress(const OnlineProgress&) = delete;
    OnlineProgress& operator=(const OnlineProgress&) = delete;

    static const ScreenBindings<OnlineProgress>& Declaration();

    int32_t GetCurrentTownProgression(int32_t elo) { return ladder_.GetCurrentTownProgression(elo); }
    int32_t GetCurrentTown(int32_t elo) { return ladder_.GetCurrentTown(elo); }
    float GetCurrentTownPercent() { return ladder_.GetCurrentTownPercent(); }
    int32_t GetScoreNeededForNextTown() { return ladder_.GetScoreNeededForNextTown(); }
    void AddProgress(int32_t oldElo) { ladder_.AddProgress(oldElo); }
    // The towns as the match reaches them (the end screen, the online backgrounds).
    TownLadder& Ladder() { return ladder_; }

    void OnViewActivated();
    void OnViewDisabled();
    void UpdateOnlineRewardStatus();
    void ProgressFull();
    void NextTownWin();
    void CloseUnlock();
    void BumbProgs();
    void BumbTrophy();
    void SpawnSparkle();
    // The bar points shown: the stored ones less those still flying.
    int32_t ShownPoints();
    bool UnlockShown() const;
    size_t Sparkles() const { return sparkles_.size(); }

    void Update(Engine& engine) override;
    void Tick(float unscaledDt);

private:
    bool BarOpen();
    int32_t StoredPoints();
    // A pending reward, taken: read (0 when damaged) and cleared.
    int32_t TakePending(std::string_view key);
    void ShowTown();
    void AgeSparkles(float dt);

    Engine& engine_;
    OnlineProgressServices s_;
    TownLadder ladder_;
    Scene* scene_ = nullptr;
    std::vector<std::pair<SceneObject*, float>> sparkles_;  // each with its age
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
