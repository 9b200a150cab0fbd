/*
 * Writes analytics as debug log lines; a progression step goes through Event, so step 3 reads
 * "analytics progression 3".
 */
#include "match/AnalyticsLog.h"

#include "rules/Services.h"

#include <string>

namespace turfswap {

void AnalyticsLog::Event(std::string_view name, int32_t value) {
    log_.Log("analytics " + std::string(name) + " " + std::to_string(value));
}

void AnalyticsLog::Progression(int32_t step) {
    Event("progression", step);
}

}  // namespace turfswap
