#include "server/Leaderboard.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace turfswap::server {

namespace {
constexpr int kUnranked = std::numeric_limits<int>::min();
// Sorted by descending value, then by ascending account row.
using Key = std::pair<int, std::int64_t>;
Key KeyOf(std::int64_t account, int value) {
    return {-value, account};
}
}  // namespace

struct Leaderboard::Tree {
    __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        set;
};

Leaderboard::Leaderboard() : tree_(std::make_unique<Tree>()) {}
Leaderboard::~Leaderboard() = default;

void Leaderboard::Set(std::int64_t account, int value) {
    if (account < 0) return;
    auto index = static_cast<std::size_t>(account);
    if (index >= valueOf_.size()) valueOf_.resize(std::max(index + 1, valueOf_.size() * 2), kUnranked);
    if (valueOf_[index] != kUnranked) tree_->set.erase(KeyOf(account, valueOf_[index]));
    valueOf_[index] = value;
    tree_->set.insert(KeyOf(account, value));
}

std::optional<std::int64_t> Leaderboard::Position(std::int64_t account) const {
    if (account < 0 || static_cast<std::size_t>(account) >= valueOf_.size()) return std::nullopt;
    int value = valueOf_[static_cast<std::size_t>(account)];
    if (value == kUnranked) return std::nullopt;
    return static_cast<std::int64_t>(tree_->set.order_of_key(KeyOf(account, value)));
}

std::vector<Leaderboard::Entry> Leaderboard::Range(std::int64_t start, std::int64_t count) const {
    std::vector<Entry> out;
    if (start < 0 || count <= 0 || start >= Size()) return out;
    auto it = tree_->set.find_by_order(static_cast<std::size_t>(start));
    for (std::int64_t pos = start; it != tree_->set.end() && pos < start + count; ++it, ++pos)
        out.push_back({it->second, -it->first, pos});
    return out;
}

std::vector<Leaderboard::Entry> Leaderboard::Around(std::int64_t account, std::int64_t count) const {
    auto pos = Position(account);
    if (!pos || count <= 0) return {};
    std::int64_t start = *pos - (count - 1) / 2;
    start = std::min(start, Size() - count);
    return Range(std::max<std::int64_t>(0, start), count);
}

std::int64_t Leaderboard::Size() const {
    return static_cast<std::int64_t>(tree_->set.size());
}

}  // namespace turfswap::server
