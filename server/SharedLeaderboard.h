#pragma once

#include "server/Leaderboard.h"

#include <functional>
#include <string>

namespace turfswap::server {

class RedisLink;

// The leaderboard of the nodes that share one store, as a Redis sorted set:
// every account row a member, its sort key the score, so that Redis's order
// is the tree's (ZREVRANK for the exact position, ZRANGE ... REV for the
// windows). A mark at the bottom (score -inf) keeps the set there even with
// nobody ranked, so a missing set means a fresh or flushed Redis; it is then
// rebuilt from storage by one node, which holds a lock key with an expiry
// and builds into a key of its own before renaming it into place, while the
// others wait for it. Rating changes made while the set is missing are kept
// beside it and folded in when it is renamed, so none is lost to a build
// that read the storage before them. Used from one thread.
class SharedLeaderboard : public Leaderboard {
public:
    // Calls `visit` with the row and Elo of every account in storage.
    using Loader = std::function<void(const std::function<void(std::int64_t row, int elo)>& visit)>;

    // `key` is the set's name ("<prefix>lb"); the lock, the build and the late changes are named after it.
    SharedLeaderboard(RedisLink& link, std::string key, Loader loader);

    void Set(std::int64_t account, int value) override;
    std::optional<std::int64_t> Position(std::int64_t account) override;
    std::vector<Entry> Range(std::int64_t start, std::int64_t count) override;
    std::int64_t Size() override;

    // Builds the set from storage unless it is there; true when this one built it.
    bool Rebuild();
    // How often this one has built the set.
    int Rebuilds() const { return rebuilds_; }

protected:
    std::pair<std::optional<std::int64_t>, std::int64_t> PositionAndSize(std::int64_t account) override;

private:
    void Build(const std::string& owner);

    RedisLink& link_;
    std::string key_, lockKey_, lateKey_;
    Loader loader_;
    int rebuilds_ = 0;
};

}  // namespace turfswap::server
