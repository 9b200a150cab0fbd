// The match's analytics as the scene hands it out: the debug log, or the
// sender the online side plugs in while it is there.
#pragma once

#include "match/Analytics.h"

namespace turfswap {

class AnalyticsPlug final : public Analytics {
public:
    explicit AnalyticsPlug(Analytics& plain) : plain_(plain) {}
    // nullptr: back to the plain one.
    void Plug(Analytics* sender) { sender_ = sender; }
    bool Plugged() const { return sender_ != nullptr; }

    void Event(std::string_view name, int32_t value) override { Current().Event(name, value); }
    void Progression(int32_t step) override { Current().Progression(step); }

private:
    Analytics& Current() { return sender_ ? *sender_ : plain_; }

    Analytics& plain_;
    Analytics* sender_ = nullptr;
};

}  // namespace turfswap
