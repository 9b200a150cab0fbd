// What the reward wheel reaches outside itself, each through a small
// interface with a plain default: the day clock (the default counts whole
// days of the computer's own UTC clock until the online side's clock is
// plugged in) and the rewarded adverts that pay tickets (the default has
// none to show, so the wheel's advert button stays grey).
#pragma once

#include <cstdint>
#include <functional>

namespace turfswap {

class DayClock {
public:
    virtual ~DayClock() = default;
    // Whole days since the clock's start.
    virtual int32_t GetCurrentDay() = 0;
    // Seconds until the next day begins.
    virtual int32_t GetSecondsLeftInDay() = 0;
};

class RewardedAdverts {
public:
    virtual ~RewardedAdverts() = default;
    // A rewarded advert can be shown now.
    virtual bool Ready() const = 0;
    // An advert is on screen.
    virtual bool Showing() const = 0;
    // Shows a rewarded advert; watched to the end, it pays its tickets itself.
    virtual void ShowRewarded() = 0;
};

// The defaults.
class SystemDayClock final : public DayClock {
public:
    int32_t GetCurrentDay() override;
    int32_t GetSecondsLeftInDay() override;
};

// The online side's clock while it has one, the system's until then.
class PluggedDayClock final : public DayClock {
public:
    void Plug(std::function<DayClock*()> source) { source_ = std::move(source); }
    int32_t GetCurrentDay() override { return Current().GetCurrentDay(); }
    int32_t GetSecondsLeftInDay() override { return Current().GetSecondsLeftInDay(); }

private:
    DayClock& Current() {
        DayClock* plugged = source_ ? source_() : nullptr;
        return plugged ? *plugged : system_;
    }
    std::function<DayClock*()> source_;
    SystemDayClock system_;
};

class NoAdverts final : public RewardedAdverts {
public:
    bool Ready() const override { return false; }
    bool Showing() const override { return false; }
    void ShowRewarded() override {}
};

}  // namespace turfswap
