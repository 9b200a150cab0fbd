// The entries the computer's search produces and the one way they are kept:
// sorted by score from high to low, a new entry going in front of the
// entries with the same score (so among equal scores the one found last in
// the scan stands first).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace turfswap {

// [score, startX, startY, endX, endY, cascade steps, colour block made in the
// first step (1/0), last grey tile taken in the first step (1/0)]
using BotCandidate = std::array<int32_t, 8>;
// [score, startX, startY, endX, endY]
using BotReply = std::array<int32_t, 5>;

// Index of the fields of an entry.
namespace bot_entry {
inline constexpr size_t kScore = 0;
inline constexpr size_t kStartX = 1;
inline constexpr size_t kStartY = 2;
inline constexpr size_t kEndX = 3;
inline constexpr size_t kEndY = 4;
inline constexpr size_t kCascadeSteps = 5;
inline constexpr size_t kColorBlockMade = 6;
inline constexpr size_t kLastGreyTaken = 7;
}  // namespace bot_entry

// Inserts `entry` into `list` (sorted by score, high to low) in front of the entries with its score.
template <size_t N>
void InsertByScore(std::vector<std::array<int32_t, N>>& list, const std::array<int32_t, N>& entry) {
    auto at = std::find_if(list.begin(), list.end(), [&](const std::array<int32_t, N>& e) {
        return e[bot_entry::kScore] <= entry[bot_entry::kScore];
    });
    list.insert(at, entry);
}

// The move [startX, startY, endX, endY] of an entry.
template <size_t N>
std::array<int32_t, 4> MoveOf(const std::array<int32_t, N>& entry) {
    using namespace bot_entry;
    return {entry[kStartX], entry[kStartY], entry[kEndX], entry[kEndY]};
}

}  // namespace turfswap
