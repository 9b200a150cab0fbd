// What the in-match interface asks of the towns: the backgrounds of an online
// or filler match, those of the local player's current town (the last town's
// once the player is beyond the list), back to front; an empty one hides its
// layer. The meta-game's towns answer it; without them an online match shows
// no backgrounds.
#pragma once

#include <string>
#include <vector>

namespace turfswap {

class MatchTowns {
public:
    virtual ~MatchTowns() = default;
    virtual std::vector<std::string> OnlineBackgrounds() = 0;
};

}  // namespace turfswap
