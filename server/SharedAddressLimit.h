#pragma once

#include "server/AddressLimit.h"
#include "server/NodePlace.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace turfswap::server {

class RedisLink;

// The connections per address of every node that shares one Redis: a hash
// "<prefix>conn:<address>" of node id -> that node's connections from the
// address. A connection is let in by one Lua script that sums the live nodes'
// counts and adds this node's one when the sum is below the limit, so two
// nodes cannot both take the last place. A node counts while its key
// "<prefix>node:<id>" lives; it is set here every node-ttl/5 with the
// node-ttl as its expiry, so the connections of a node that was killed stop
// counting within node-ttl (the script drops them from the hash as it meets
// them), and a hash nobody refreshes expires 3 node-ttl after. The network
// thread only queues its questions: a worker thread of this class talks to
// Redis, pipelining what came together, and posts the answers back. When
// Redis does not answer, connections are let in on this node's own count.
class SharedAddressLimit : public AddressLimit::Across {
public:
    using Post = std::function<void(std::function<void()>)>;

    // `post` runs work on the network thread.
    SharedAddressLimit(NodePlace place, Post post);
    ~SharedAddressLimit() override;

    void Ask(const std::string& key, std::size_t limit, std::function<void(bool)> verdict) override;
    void Gone(const std::string& key) override;
    // Ends the worker and takes this node's connections out of the count (safe to call twice).
    // Answers not given yet are dropped here, on the calling thread.
    void Stop();

private:
    struct Op {
        std::string key;
        std::size_t limit = 0;              // 0: a connection gone
        std::function<void(bool)> verdict;  // for a question
    };
    void Run();
    void Answer(RedisLink& link, std::deque<Op>& ops);
    void Beat(RedisLink& link, bool counts);
    std::string ConnKey(const std::string& address) const { return place_.Key("conn", address); }

    NodePlace place_;
    Post post_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Op> ops_;
    bool stopping_ = false;
    std::thread worker_;
    // What this node has counted in Redis, by address (the worker's alone).
    std::map<std::string, std::int64_t> counted_;
    bool warned_ = false;
};

}  // namespace turfswap::server
