// The reward wheel's window on its own, on the current profile: the wheel
// screen with its own wallet, the badges and the window locks kept in the
// store, the computer's clock for the day and no adverts to show. It stands
// in for the menus (`turfswap --window 1`) until the navigation between the
// windows exists, so the wheel can be seen and played by scripts.
#pragma once

#include "app/turfswap/SceneWiring.h"
#include "meta/MetaOutlets.h"
#include "meta/Notifications.h"
#include "meta/WheelManager.h"
#include "meta/WheelOutlets.h"
#include "profile/Wallet.h"

#include <filesystem>

namespace turfswap {

class Engine;
class KeyValueStore;
class PlatformRandom;
struct GamePaths;

class WheelScene {
public:
    // Reads the wheel's tuning (a bad file is reported and the defaults stand), loads the
    // screen and opens it; throws DataError naming a missing object.
    WheelScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, PlatformRandom& random,
               DayClock* clock = nullptr, RewardedAdverts* adverts = nullptr);
    WheelScene(const WheelScene&) = delete;
    WheelScene& operator=(const WheelScene&) = delete;

    WheelManager& Wheel() { return wheel_; }
    Wallet& Coins() { return wallet_; }

    // The tuning the game plays with: assets/wheel.json, or the defaults when it has problems.
    static WheelData ReadTuning(const GamePaths& paths, std::vector<std::string>& problems);

private:
    Wallet wallet_;
    Notifications badges_;
    StillNavigation navigation_;
    PaidCoinFlyers flyers_;
    SystemDayClock systemClock_;
    NoAdverts noAdverts_;
    WheelManager wheel_;
    SceneWiring wiring_;
};

}  // namespace turfswap
