// The analytics service as the match sees it: named events with a value and
// progression events. The game logs and keeps them in the data folder's
// waiting events (meta/EventQueue) until the online side sends them.
#pragma once

#include <cstdint>
#include <string_view>

namespace turfswap {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void Event(std::string_view name, int32_t value) = 0;
    virtual void Progression(int32_t step) = 0;
};

}  // namespace turfswap
