// Plain value types the rules pass around: cells, combos and explode lists.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace turfswap {

// A board cell [x, y].
using Cell = std::array<int32_t, 2>;
// A combo [x, y, length, direction, colour]; [x, y] is its leftmost or lowest cell.
using Combo = std::array<int32_t, 5>;
// Combo directions.
inline constexpr int32_t kHorizontal = 1;
inline constexpr int32_t kVertical = 2;
// A move [startX, startY, endX, endY].
using Move = std::array<int32_t, 4>;
// Tile-count triple [player 1, player 2, grey].
using TileCount = std::array<int32_t, 3>;
// Five ordered cell lists, one per block colour 1..5 (list k holds colour k + 1).
using ExplodeLists = std::array<std::vector<Cell>, 5>;
// The cascade result [steps run, colour block formed in the first step, last grey tile gone in the first
// step].
using CascadeResult = std::array<int32_t, 3>;
// A point in the view's world space.
struct WorldPoint {
    float x = 0;
    float y = 0;
    float z = 0;
};

// The other player of a two-player match (players are 1 and 2).
inline constexpr int32_t OtherPlayer(int32_t player) {
    return player == 1 ? 2 : 1;
}

// Tile codes.
inline constexpr int32_t kTileGrey = 0;
inline constexpr int32_t kFreshTileOffset = 2;  // a tile coloured this step reads player + 2

// The explode list that holds blocks of a colour; colours outside 1..5 (only
// ever from a damaged saved game) share the nearest list rather than overrun.
inline int32_t ExplodeListIndex(int32_t color) {
    return color < 1 ? 0 : (color > 5 ? 4 : color - 1);
}

}  // namespace turfswap
