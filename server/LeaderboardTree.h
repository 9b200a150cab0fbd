#pragma once

#include "server/Leaderboard.h"

#include <memory>

namespace turfswap::server {

// The leaderboard in memory, as an order-statistic tree, so that a player's
// exact position and the window around it cost a few tree steps however
// many players there are. The backend of a server alone on its store loads
// it from storage at start and updates it with every rating change.
class LeaderboardTree : public Leaderboard {
public:
    LeaderboardTree();
    ~LeaderboardTree() override;

    void Set(std::int64_t account, int value) override;
    std::optional<std::int64_t> Position(std::int64_t account) override;
    std::vector<Entry> Range(std::int64_t start, std::int64_t count) override;
    std::int64_t Size() override;

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
    std::vector<std::int64_t> keyOf_;  // by account row; kUnranked when absent
};

}  // namespace turfswap::server
