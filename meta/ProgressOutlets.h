// The flying icons of the home screen's online rewards other than coins
// (those go through CoinFlyers): tickets from the daily bar's reward box,
// points onto the daily bar and trophies onto the town, each calling its
// `landed` as it lands. The default lands every icon at once, so the rewards
// are paid and the targets swell in the same frame; the effects that draw the
// flight plug in here.
#pragma once

#include "platform/engine/Math.h"

#include <cstdint>
#include <functional>

namespace turfswap {

class RewardFlyers {
public:
    // The kinds of icon, as the effects number them.
    static constexpr int32_t kTicket = 1;
    static constexpr int32_t kPoint = 2;
    static constexpr int32_t kTrophy = 3;

    virtual ~RewardFlyers() = default;
    // Sends `count` icons of a kind from a point of the interface, `delay` seconds before the first.
    virtual void Spawn(int32_t kind, int32_t count, float delay, Vec2 from, std::function<void()> landed) = 0;
    // Icons of a kind still in the air.
    virtual int32_t InAir(int32_t kind) const = 0;
};

// The default.
class LandedFlyers final : public RewardFlyers {
public:
    void Spawn(int32_t, int32_t count, float, Vec2, std::function<void()> landed) override {
        for (int32_t i = 0; i < count; ++i) landed();
    }
    int32_t InAir(int32_t) const override { return 0; }
};

}  // namespace turfswap
