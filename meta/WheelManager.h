// The reward wheel: eight coin segments whose amounts are drawn once a day and
// kept in the store until the day changes. A spin costs a ticket; the segment
// won is not paid at once but put at stake on the doubler, a second wheel
// turned for free as often as the player likes, each stop on an odd segment
// doubling the stake and one on an even segment losing it, until the player
// claims it. The rebuild control draws fresh amounts for a ticket and the
// advert control plays a rewarded advert that pays tickets. The first spin
// ever clears the wheel's scripted badge, raises the online-play one and
// opens the home window. The header stays free of the engine's own headers,
// so the wiring root can set the instance without them.
#pragma once

#include "meta/WheelData.h"
#include "meta/WheelRules.h"
#include "platform/core/Color.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"

#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

class Badges;
class Button;
class CoinFlyers;
class DayClock;
class DebugLog;
class Engine;
class KeyValueStore;
class MenuNavigation;
class PlatformRandom;
class RewardedAdverts;
class Scene;
class SceneObject;
class SpriteRenderer;
class TextLabel;
class Wallet;
template <class C>
class ScreenBindings;

// What the wheel works with.
struct WheelServices {
    KeyValueStore& store;
    Wallet& wallet;
    PlatformRandom& random;
    DayClock& clock;
    RewardedAdverts& adverts;
    Badges& badges;
    MenuNavigation& navigation;
    CoinFlyers& flyers;
    WheelData tuning;
};

class WheelManager final : public Behaviour {
public:
    static inline WheelManager* instance = nullptr;
    static constexpr float constantAngle = 10;  // degrees turned per unit of speed per second
    static constexpr float kStakeScale = 1.4f;  // the stake's box swells to this on a change

    // Bound from the screen.
    SceneObject* window = nullptr;         // the wheel screen
    SceneObject* pieceTemplate = nullptr;  // a segment: an image, child 0 its amount, its child 0 the coins
    SceneObject* wheel = nullptr;          // the main wheel: the segments and "Middle"
    SceneObject* middle = nullptr;
    SceneObject* doublerWheel = nullptr;
    SceneObject* normalWheelItems = nullptr;
    SceneObject* doublerItems = nullptr;
    SceneObject* winAmountBox = nullptr;
    TextLabel* amountText = nullptr;  // the stake, "Amount" in the box
    SpriteRenderer* buildEffect = nullptr;
    TextLabel* timeTillResetText = nullptr;
    TextLabel* ticketsText = nullptr;
    TextLabel* coinsText = nullptr;
    Button* spinButton = nullptr;
    Button* rebuildButton = nullptr;
    Button* advertButton = nullptr;
    TextLabel* advertLabel = nullptr;

    // The wheel drawn (run time): per segment its type (0 coins), category and amount.
    std::vector<int32_t> rewardTypes;
    std::vector<int32_t> rewardCategories;
    std::vector<int32_t> rewardAmounts;
    std::vector<bool> doublable;
    bool spinning = false;
    float speed = 0;
    float spinTime = 0;
    int32_t wonner = 0;  // the segment under the pointer last frame

    // Loads the wheel's screen beside what is loaded and finds its objects; the screen starts
    // closed. Throws DataError naming a missing object.
    WheelManager(Engine& engine, WheelServices services);
    ~WheelManager() override;
    WheelManager(const WheelManager&) = delete;
    WheelManager& operator=(const WheelManager&) = delete;

    static const ScreenBindings<WheelManager>& Declaration();

    // Opens the screen and restores today's wheel, or draws a new one on a new day.
    void Open();
    void Close();
    void WheelActivated();
    void Spin();
    void DoubleSpin();
    void ClaimWins();
    void RebuildWheel();
    void TryToWatchRewarded();
    void ResetAndBuild();
    void BuildWheel();
    void ClearWheel();
    void ActivateDoubler(int32_t segment);
    void ActivateNormal();
    int32_t GetResult() const;
    int32_t GetRewardAmountCategory();
    bool IsDoubling() const;
    // The stake on the doubler.
    int32_t Amount() const;
    const WheelData& Tuning() const { return s_.tuning; }

    void Update(Engine& engine) override;

private:
    SceneObject& ActiveWheel() const;
    void SetAmount(int64_t amount);
    void SpinEnded();
    // Coin flyers for a payment from a point of the screen (the coins are already paid).
    void SpawnRewards(int32_t coins, const SceneObject& from);
    void Refresh();

    Engine& engine_;
    WheelServices s_;
    Scene* scene_ = nullptr;
    Color advertLabelColor_;
    bool wasShown_ = false;
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
