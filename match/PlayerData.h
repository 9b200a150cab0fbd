// Another player's record as the leaderboard gives it: display name, Elo,
// avatar (the decimal text of a character index) and backend player id.
#pragma once

#include <cstdint>
#include <string>

namespace turfswap {

struct PlayerData {
    std::string name;
    int32_t elo = 0;
    std::string avatar;
    std::string id;
};

}  // namespace turfswap
