#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace turfswap::server {

// The "Elo" ranking of every account, kept in memory as an order-statistic
// tree so that a player's exact position and the window around it cost a
// few tree steps however many players there are. Higher Elo ranks first;
// equal ratings keep the order in which the accounts were made. The backend
// loads it from storage at start and updates it with every rating change.
class Leaderboard {
public:
    struct Entry {
        std::int64_t account;   // storage row of the account
        int value;              // the Elo
        std::int64_t position;  // 0-based rank
    };

    Leaderboard();
    ~Leaderboard();
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;

    // Adds an account or moves it to its new rating.
    void Set(std::int64_t account, int value);
    // The 0-based position of an account, if it is ranked.
    std::optional<std::int64_t> Position(std::int64_t account) const;
    // Up to `count` entries from `start` on.
    std::vector<Entry> Range(std::int64_t start, std::int64_t count) const;
    // Up to `count` entries with the account near the middle (fewer above it
    // near the top, fewer below near the bottom); empty if it is not ranked.
    std::vector<Entry> Around(std::int64_t account, std::int64_t count) const;
    // Number of ranked accounts.
    std::int64_t Size() const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
    std::vector<int> valueOf_;  // by account row; kUnranked when absent
};

}  // namespace turfswap::server
