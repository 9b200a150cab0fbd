// The start-up object of the main scene. When the main scene's objects are
// made it sets the frame pacing (60 frames per second, vertical sync), runs
// the first-time set-up of the stored settings while none has run, and pins
// the room service's preferred region to "us". It carries the two hidden
// debug codes entered by tapping digits (the coin code pays 10,000 coins, the
// wipe code wipes the store and quits; every code starts with a tap on "1",
// which starts the entry afresh), and the back key ends the game at once.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"
#include "rules/Services.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class Engine;
class Wallet;

struct InitGameServices {
    Engine& engine;
    KeyValueStore& store;
    Wallet& wallet;
    // A reward flyer of an amount and item type from a world point after a delay; none
    // until the effects exist.
    std::function<void(int32_t amount, int32_t type, Vec2 from, float delay)> spawnFlyer;
};

class InitGame : public Behaviour {
public:
    static constexpr int kFrameRate = 60;
    static constexpr int kVSyncCount = 1;
    static constexpr std::string_view kRegion = "us";
    // The coin code pays kCoinPayouts flyers of kCoinsPerPayout coins.
    static constexpr int kCoinPayouts = 10;
    static constexpr int32_t kCoinsPerPayout = 1000;
    static constexpr int32_t kCoinFlyer = 0;  // the reward flyers' kind of coins

    // The digits tapped so far.
    std::string cheatSequence;
    // The coin code and the wipe code.
    std::array<std::string, 2> cheats;

    // Runs the start-up settings (frame pacing, first-time set-up, region) and listens for
    // the back key.
    InitGame(InitGameServices services, std::array<std::string, 2> codes);

    // The tap controls of the main scene: one operation per digit.
    static const ScreenBindings<InitGame>& Declaration();
    // Runs the stored settings' first-time set-up while it has not run (firstTime reads 0);
    // true when it ran.
    static bool RunFirstTimeSetup(KeyValueStore& store);

    // Appends a tapped digit text and pays or wipes when a code is complete.
    void AddToCheatSequence(std::string_view addon);
    // The back key ends the game.
    void Update(Engine& engine) override;

private:
    template <char Digit>
    void Tap() {
        AddToCheatSequence(std::string(1, Digit));
    }

    InitGameServices services_;
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
