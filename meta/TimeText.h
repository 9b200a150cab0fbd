// The menus' time text: whole hours, minutes and seconds, each left out when
// it is none ("1h 2m 5s", "1h 0s", "59s", "" for no time at all). The search
// display shows the time waited with it and the reward wheel the time left
// until it resets.
#pragma once

#include <string>

namespace turfswap {

std::string TimeToString(float seconds);

}  // namespace turfswap
