/*
 * Packs rating and account into one sortable number and back, and picks the window of ranks around
 * an account.
 */
#include "server/Leaderboard.h"

#include <algorithm>

namespace turfswap::server {

std::int64_t Leaderboard::SortKey(std::int64_t account, int value) {
    const std::int64_t v = std::clamp(value, -kValueSpan, kValueSpan - 1);
    return v * kAccountSpan + (kAccountSpan - 1 - account);
}

Leaderboard::Entry Leaderboard::FromKey(std::int64_t key) {
    // Floor division: the rating may be below zero.
    std::int64_t value = key / kAccountSpan;
    // Rating -1 of account 1 has key -2: division gives 0 and rest -2, corrected to -1 and 2^32 -
    // 2.
    std::int64_t rest = key % kAccountSpan;
    if (rest < 0) {
        rest += kAccountSpan;
        --value;
    }
    return {kAccountSpan - 1 - rest, static_cast<int>(value), 0};
}

std::vector<Leaderboard::Entry> Leaderboard::Around(std::int64_t account, std::int64_t count) {
    if (count <= 0) return {};
    auto [position, size] = PositionAndSize(account);
    if (!position) return {};
    std::int64_t start = *position - (count - 1) / 2;
    // Position 10 of 12 with count 5 starts at 7, not 8, keeping the window full.
    start = std::min(start, size - count);
    return Range(std::max<std::int64_t>(0, start), count);
}

}  // namespace turfswap::server
