/*
 * Splits the system clock's whole seconds since 1970 into a day number and the rest of that day.
 */
#include "meta/WheelOutlets.h"

#include <chrono>

namespace turfswap {

namespace {
constexpr int64_t kSecondsPerDay = 86400;

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

int32_t SystemDayClock::GetCurrentDay() {
    return static_cast<int32_t>(Now() / kSecondsPerDay);
}

int32_t SystemDayClock::GetSecondsLeftInDay() {
    // At midnight the remainder is 0, so the count restarts at 86400, not 0.
    return static_cast<int32_t>(kSecondsPerDay - Now() % kSecondsPerDay);
}

}  // namespace turfswap
