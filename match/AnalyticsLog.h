// The analytics events' debug log lines: every event goes to the debug log as
// "analytics <name> <value>" (the waiting events' queue writes them so).
#pragma once

#include "match/Analytics.h"

namespace turfswap {

class DebugLog;

class AnalyticsLog final : public Analytics {
public:
    explicit AnalyticsLog(DebugLog& log) : log_(log) {}
    void Event(std::string_view name, int32_t value) override;
    void Progression(int32_t step) override;

private:
    DebugLog& log_;
};

}  // namespace turfswap
