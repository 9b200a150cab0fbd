/*
 * Floors the time to total hours, minutes and seconds, then subtracts the larger units: 3725 gives
 * 1, 62 and 3725, hence "1h 2m 5s".
 */
#include "meta/TimeText.h"

#include <cmath>
#include <cstdint>

namespace turfswap {

std::string TimeToString(float seconds) {
    const auto h = static_cast<int64_t>(std::floor(seconds / 3600));
    const auto m = static_cast<int64_t>(std::floor(seconds / 60));
    const auto s = static_cast<int64_t>(std::floor(seconds));
    std::string text;
    if (h > 0) text += std::to_string(h) + "h ";
    if (m - 60 * h > 0) text += std::to_string(m - 60 * h) + "m ";
    if (seconds > 0) text += std::to_string(s - 60 * m) + "s";
    return text;
}

}  // namespace turfswap
