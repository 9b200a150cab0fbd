/*
 * Keeps every ranked account as one 64-bit sort key in an order-statistic tree, with keyOf_
 * remembering that key by account. Set changes both together, Position goes from account to key to
 * rank, and Range goes from rank to keys, which FromKey decodes. A key whose keyOf_ entry was lost
 * could no longer be erased.
 */
#include "server/LeaderboardTree.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <functional>
#include <limits>

namespace turfswap::server {

namespace {
constexpr std::int64_t kUnranked = std::numeric_limits<std::int64_t>::min();
}  // namespace

// Larger sort keys first.
struct LeaderboardTree::Tree {
    __gnu_pbds::tree<std::int64_t, __gnu_pbds::null_type, std::greater<std::int64_t>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        set;
};

LeaderboardTree::LeaderboardTree() : tree_(std::make_unique<Tree>()) {}
LeaderboardTree::~LeaderboardTree() = default;

void LeaderboardTree::Set(std::int64_t account, int value) {
    if (!Rankable(account)) return;
    auto index = static_cast<std::size_t>(account);
    // At least doubles, so growing account numbers cause few reallocations: with 8 slots, index 8
    // gives max(9, 16) = 16.
    if (index >= keyOf_.size()) keyOf_.resize(std::max(index + 1, keyOf_.size() * 2), kUnranked);
    // A changed value gives a different key, so without this erase the account would stand in the
    // tree twice.
    if (keyOf_[index] != kUnranked) tree_->set.erase(keyOf_[index]);
    keyOf_[index] = SortKey(account, value);
    tree_->set.insert(keyOf_[index]);
}

std::optional<std::int64_t> LeaderboardTree::Position(std::int64_t account) {
    if (account < 0 || static_cast<std::size_t>(account) >= keyOf_.size()) return std::nullopt;
    std::int64_t key = keyOf_[static_cast<std::size_t>(account)];
    if (key == kUnranked) return std::nullopt;
    // Counts the keys ordered before this one, the larger ones, so the top account is at 0.
    return static_cast<std::int64_t>(tree_->set.order_of_key(key));
}

std::vector<Leaderboard::Entry> LeaderboardTree::Range(std::int64_t start, std::int64_t count) {
    std::vector<Entry> out;
    if (start < 0 || count <= 0 || start >= Size()) return out;
    auto it = tree_->set.find_by_order(static_cast<std::size_t>(start));
    for (std::int64_t pos = start; it != tree_->set.end() && pos < start + count; ++it, ++pos) {
        Entry e = FromKey(*it);
        e.position = pos;
        out.push_back(e);
    }
    return out;
}

std::int64_t LeaderboardTree::Size() {
    return static_cast<std::int64_t>(tree_->set.size());
}

}  // namespace turfswap::server
