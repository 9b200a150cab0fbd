#pragma once

#include "server/NodePlace.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace turfswap::server {

class NodeWorker;

// What this node shares with the other nodes of one Redis for its room
// service: its presence (its key `node:<id>` and its players online in the
// hash `online`, refreshed by a heartbeat every node-ttl/5), the rooms a
// random join may enter (`open:<matchKey>`), each room's owner and shape
// (`room:<name>`), the rooms each account is a player of (`seats:<userId>`)
// and where each account is signed in (`session:<userId>`; a node hears of
// its players signed in again elsewhere from `replaced:<id>`). Calls come
// from the network thread and never wait for Redis: the work runs on a
// worker thread of its own, and answers come back through `post`.
class SharedRooms {
public:
    using Post = std::function<void(std::function<void()>)>;
    // A room of another live node that a random join may enter.
    struct Redirect {
        std::string room, address;
    };
    // Where a room lives: its owner, the owner's address (empty when the owner is no live
    // node) and its region.
    struct Owner {
        std::string node, address, region;
    };
    // The shape of a room, as another node needs it.
    struct Shape {
        std::string name, region;
        std::string props, lobbyProps;  // JSON
        int maxPlayers = 0;
        std::int64_t playerTtlMs = 0, emptyTtlMs = 0;
        // How long the room outlives its last active player.
        std::int64_t TtlMs() const { return std::max(playerTtlMs, emptyTtlMs); }
    };

    // Connects (throws RedisError) and starts the heartbeat.
    SharedRooms(NodePlace place, Post post);
    ~SharedRooms();
    // Says goodbye (the node's key and its players go at once) and stops the worker.
    void Stop();
    const NodePlace& Place() const { return place_; }

    // Presence. This node's players online, for the next heartbeat.
    void SetLocalOnline(std::size_t players) { localOnline_ = static_cast<std::int64_t>(players); }
    // Players online on the other live nodes, and the live nodes, this one included, as of
    // the last heartbeat.
    std::int64_t OthersOnline() const { return othersOnline_; }
    int LiveNodes() const { return liveNodes_; }
    // Runs (through post) for each client of this node whose player signed in elsewhere.
    void OnReplaced(std::function<void(const std::string& userId, std::uint64_t client)> replaced);
    void SignedIn(const std::string& userId, std::uint64_t client);
    void SignedOut(const std::string& userId, std::uint64_t client);

    // Rooms. A room of this node is made, kept alive (call well within node-ttl), and ends.
    void Made(const Shape& room);
    void Keep(const std::string& room, std::int64_t ttlMs);
    void Ended(const std::string& room, const std::vector<std::string>& matchKeys);
    // A random join may enter the room (under each of its match keys), or no longer;
    // Relist puts it back where a random join of another node took it without coming.
    void List(const std::string& room, const std::vector<std::string>& matchKeys);
    void Unlist(const std::string& room, const std::vector<std::string>& matchKeys);
    void Relist(const std::string& room, const std::vector<std::string>& matchKeys);
    // Takes a room of another live node off `open:<matchKey>` (nothing: none there).
    void Take(const std::string& matchKey, std::function<void(std::optional<Redirect>)> done);
    // The owner of a room no longer on this node (nothing: no such room).
    void Locate(const std::string& room, std::function<void(std::optional<Owner>)> done);
    // Seats of an account across the nodes.
    void Seat(const std::string& userId, const std::string& room);
    void Unseat(const std::string& userId, const std::string& room);
    // The rooms the account is a player of on every node (nothing when Redis failed).
    void CountSeats(const std::string& userId, std::function<void(std::optional<int>)> done);

private:
    void Beat(class RedisLink& link);
    void Farewell(class RedisLink& link);

    NodePlace place_;
    Post post_;
    std::atomic<std::int64_t> localOnline_{0};
    std::atomic<std::int64_t> othersOnline_{0};
    std::atomic<int> liveNodes_{1};
    std::function<void(const std::string&, std::uint64_t)> replaced_;
    std::unique_ptr<NodeWorker> worker_;
};

}  // namespace turfswap::server
