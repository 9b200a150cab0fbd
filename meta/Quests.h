// The quests' place in the menus. The game has no quests yet: a claim control
// may be placed, and claiming does nothing.
#pragma once

#include <cstdint>

namespace turfswap {

class Quests {
public:
    // Claims quest `index`'s reward; there are no quests, so nothing happens.
    void Claim(int32_t index);
};

}  // namespace turfswap
