#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace turfswap::server {

// The "Elo" ranking of every account. Higher Elo ranks first; equal ratings
// keep the order in which the accounts were made. Two homes answer it
// behind this one face: the order-statistic tree in memory of a server
// that is alone on its store (`LeaderboardTree`), and the Redis sorted set
// that the nodes sharing one store read (`SharedLeaderboard`). Both order
// their entries by `SortKey`, the one rule of order.
class Leaderboard {
public:
    struct Entry {
        std::int64_t account;   // storage row of the account
        int value;              // the Elo
        std::int64_t position;  // 0-based rank
    };

    // Account rows below this are ranked (rows are counted from 1 up).
    static constexpr std::int64_t kAccountSpan = std::int64_t{1} << 32;
    // Ratings are ranked within [-kValueSpan, kValueSpan); others count as the nearest end.
    static constexpr int kValueSpan = 1 << 20;

    // One whole number per entry, larger ranking first: the rating, then the
    // account row backwards. Below 2^52 in size, so a double holds it exactly.
    static std::int64_t SortKey(std::int64_t account, int value);
    // The entry a sort key was made from (position 0).
    static Entry FromKey(std::int64_t key);
    // True for an account row that can be ranked.
    static bool Rankable(std::int64_t account) { return account >= 0 && account < kAccountSpan; }

    virtual ~Leaderboard() = default;
    Leaderboard() = default;
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;

    // Adds an account or moves it to its new rating.
    virtual void Set(std::int64_t account, int value) = 0;
    // The 0-based position of an account, if it is ranked.
    virtual std::optional<std::int64_t> Position(std::int64_t account) = 0;
    // Up to `count` entries from `start` on.
    virtual std::vector<Entry> Range(std::int64_t start, std::int64_t count) = 0;
    // Number of ranked accounts.
    virtual std::int64_t Size() = 0;
    // Up to `count` entries with the account near the middle (fewer above it
    // near the top, fewer below near the bottom); empty if it is not ranked.
    std::vector<Entry> Around(std::int64_t account, std::int64_t count);

protected:
    // The account's position and the number ranked, asked together.
    virtual std::pair<std::optional<std::int64_t>, std::int64_t> PositionAndSize(std::int64_t account) {
        auto position = Position(account);
        return {position, Size()};
    }
};

}  // namespace turfswap::server
