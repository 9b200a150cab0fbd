#pragma once

#include "server/ServerSettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap::server {

// Where this server process stands among the nodes that share one Redis
// (setting redis): its own id, made afresh at every start, the address its
// clients reach it at, and the names of the keys the nodes share. Without
// a Redis the process is the only node and nothing is shared.
struct NodePlace {
    std::string redis;     // HOST:PORT, empty: one process, everything in memory
    std::string password;  // of the Redis, empty: none
    std::string prefix;    // of every shared key
    std::string id;        // 16 hex digits
    std::string address;   // HOST:PORT told to clients sent to this node
    std::int64_t ttlMs = 0;

    // The place of a node listening on `port` (its address: setting node-address, else host:port).
    static NodePlace FromSettings(const ServerSettings& settings, std::uint16_t port);
    bool Shared() const { return !redis.empty(); }
    // A shared key: the prefix and the parts, ':'-separated ("turfswap:room:ab12").
    std::string Key(std::string_view kind, std::string_view name = {}) const;
    // The command that keeps this node alive for another `ttlMs`: its key, holding its address.
    // Every worker of the node that talks to Redis sends it on its beat, so the node counts as
    // alive exactly while any of them still reaches Redis.
    std::vector<std::string> Alive() const;
    // How long a room's shared keys (its hash and its journal) live after their last renewal:
    // the room's longest time-to-live and three node lifetimes, so that its players can still
    // come back through another node when this one has died.
    std::int64_t RoomKeysMs(std::int64_t roomTtlMs) const { return roomTtlMs + kRoomKeyTtls * ttlMs; }
    static constexpr std::int64_t kRoomKeyTtls = 3;
};

}  // namespace turfswap::server
