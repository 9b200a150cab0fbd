// The menus' reward flyers: coins, tickets, daily-bar points and trophies
// that fly from where they were won to the wallet's counters and the home
// window's bar and town. A flyer swings out, is pulled in, spins by its
// distance and sizes itself by a curve, all on unscaled time; one may sleep
// before it starts. Coins land on the top bar, or on a screen's own coin
// counter while that screen shows (the map's: the top bar is hidden there);
// one bound for a screen's counter lands at once when that screen goes (a
// level started, another window chosen). The amounts still in the air are
// counted per kind, so the displays show what has landed. Coins are in the
// store before they fly (the wallet pays first and the counter waits);
// tickets, points and trophies pay as they land, and whatever is still in the
// air when the menus go lands then, so nothing won is lost.
#pragma once

#include "meta/MetaOutlets.h"
#include "meta/ProgressOutlets.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Curve.h"
#include "platform/engine/Registration.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace turfswap {

class Engine;
class PlatformRandom;
class Scene;
class SceneObject;
class SpriteRenderer;
class Wallet;
template <class C>
class ScreenBindings;

class CoinsAnimated final : public Behaviour, public CoinFlyers, public RewardFlyers {
public:
    static inline CoinsAnimated* instance = nullptr;
    static constexpr int32_t kCoin = 0;
    static constexpr int32_t kKinds = 4;
    static constexpr float kSwingSpeed = 4.5f;  // how fast a flyer's start drifts along its swing, per second
    static constexpr float kSpin = 100;         // degrees of turn per world unit still to fly

    // Bound from the menu screen.
    SceneObject* templateFlyer = nullptr;        // a flyer: an image; its tuning value "sizeCurve"
    std::array<SceneObject*, kKinds> targets{};  // where each kind lands
    std::array<std::string, kKinds> icons;       // each kind's image, from the targets' own images
    std::array<int32_t, kKinds> flying{};        // amounts in the air: coins, tickets, points, trophies
    // A screen's own coin counter, set by the wiring root: coins land there while it shows.
    SceneObject* screenCoins = nullptr;

    // Finds its objects on the menu screen (loading it when it is not yet); throws DataError.
    CoinsAnimated(Engine& engine, Wallet& wallet, PlatformRandom& random);
    ~CoinsAnimated() override;
    CoinsAnimated(const CoinsAnimated&) = delete;
    CoinsAnimated& operator=(const CoinsAnimated&) = delete;

    static const ScreenBindings<CoinsAnimated>& Declaration();

    // One flyer of a kind from a world position, carrying `amount` of it, asleep for `wait` seconds;
    // `landed` runs as it lands (or when the menus go first).
    void SpawnFlyer(int32_t amount, Vec2 start, int32_t type, float wait, std::function<void()> landed = {});

    // ---- CoinFlyers: the coins are paid now and fly to the counter ----
    void Spawn(int32_t count, int32_t coinsEach, Vec2 from) override;
    // ---- RewardFlyers ----
    void Spawn(int32_t kind, int32_t count, float delay, Vec2 from, std::function<void()> landed) override;
    int32_t InAir(int32_t kind) const override;
    int32_t CoinsInAir() const override { return flying[kCoin]; }

    // Flyers in the air now.
    size_t Count() const { return flyers_.size(); }
    // Lands every flyer still in the air at once, paying what each carries; the owner calls it
    // while those who are paid still exist (the destructor lands what is left).
    void LandAll();

    void Update(Engine& engine) override;

private:
    struct Flyer {
        SceneObject* object = nullptr;
        int32_t type = 0;
        int32_t amount = 0;
        bool toScreen = false;  // bound for the screen's own coin counter
        float liveTime = 0;
        float speed = 1;
        Vec2 startPos;
        Vec2 swingerVector;
        std::function<void()> landed;
    };
    void Land(Flyer& flyer);
    bool ScreenCoinsShown() const;

    SpriteRenderer *coinTarget_ = nullptr, *ticketTarget_ = nullptr;
    SpriteRenderer *pointTarget_ = nullptr, *trophyTarget_ = nullptr;

    Engine& engine_;
    Wallet& wallet_;
    PlatformRandom& random_;
    Scene* scene_ = nullptr;
    Curve sizeCurve_;
    std::list<Flyer> flyers_;
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
