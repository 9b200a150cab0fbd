/*
 * Counts connections per address across the nodes through Redis, keeping the waiting on one worker
 * thread. Ask and Gone append to a queue under the mutex and return; Run takes the whole queue,
 * refreshes the node's key when due, and has Answer send one command per op and post the verdicts.
 * The worker keeps its own tally beside Redis: Beat rewrites the hashes from it, and it carries on
 * alone while Redis fails.
 */
#include "server/SharedAddressLimit.h"

#include "server/RedisLink.h"

#include <spdlog/spdlog.h>

namespace turfswap::server {

namespace {
// With a node-ttl of 10000 ms a beat comes every 2000 ms, beats 0, 5 and 10 also write the counts,
// and a hash expires after 30000 ms.
constexpr int kBeatsPerTtl = 5;       // liveness refreshed five times per node-ttl
constexpr int kCountsEveryBeats = 5;  // this node's counts written again once per node-ttl
constexpr int kCountTtls = 3;         // a hash nobody refreshes lives this many node-ttl

// KEYS[1] the address's hash. ARGV: this node's id, the limit, the prefix of the nodes'
// keys, the hash's expiry. 1: counted; 0: the live nodes hold the limit already.
constexpr const char* kTakeScript = R"(
local fields = redis.call('HGETALL', KEYS[1])
local total = 0
for i = 1, #fields, 2 do
  local node = fields[i]
  if node == ARGV[1] or redis.call('EXISTS', ARGV[3] .. node) == 1 then
    total = total + tonumber(fields[i + 1])
  else
    redis.call('HDEL', KEYS[1], node)
  end
end
if total >= tonumber(ARGV[2]) then return 0 end
redis.call('HINCRBY', KEYS[1], ARGV[1], 1)
redis.call('PEXPIRE', KEYS[1], ARGV[4])
return 1
)";
}  // namespace

SharedAddressLimit::SharedAddressLimit(NodePlace place, Post post)
    : place_(std::move(place)), post_(std::move(post)), worker_([this] { Run(); }) {}

SharedAddressLimit::~SharedAddressLimit() {
    Stop();
}

// Once Stop has begun, the question is not queued and its verdict is never called.
void SharedAddressLimit::Ask(const std::string& key, std::size_t limit, std::function<void(bool)> verdict) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    ops_.push_back({key, limit, std::move(verdict)});
    wake_.notify_one();
}

void SharedAddressLimit::Gone(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    ops_.push_back({key, 0, {}});
    wake_.notify_one();
}

void SharedAddressLimit::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !worker_.joinable()) return;
        stopping_ = true;
        wake_.notify_one();
    }
    // Joined with the mutex released, because Run needs it to take its last ops.
    if (worker_.joinable()) worker_.join();
    std::deque<Op> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(ops_);
    }
}

void SharedAddressLimit::Run() {
    const auto beatEvery = std::chrono::milliseconds(place_.ttlMs / kBeatsPerTtl);
    std::unique_ptr<RedisLink> link;
    // Due at once, so the node's key is set before the first answers; without it another node's
    // script would take this node's field for a dead one and delete it.
    auto nextBeat = std::chrono::steady_clock::now();
    int beats = 0;
    for (;;) {
        std::deque<Op> ops;
        bool stopping;
        {
            // Queue and flag are read under one lock, so the round that sees stopping also holds
            // the ops queued before it; Ask and Gone add none afterwards.
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, nextBeat, [&] { return stopping_ || !ops_.empty(); });
            ops.swap(ops_);
            stopping = stopping_;
        }
        try {
            if (!link) link = std::make_unique<RedisLink>(place_.redis, place_.password);
            if (std::chrono::steady_clock::now() >= nextBeat) {
                Beat(*link, beats++ % kCountsEveryBeats == 0);
                nextBeat = std::chrono::steady_clock::now() + beatEvery;
            }
            Answer(*link, ops);
            if (stopping) {
                // This node's connections leave the count with it.
                std::vector<std::vector<std::string>> out;
                for (const auto& [address, n] : counted_)
                    out.push_back({"HDEL", ConnKey(address), place_.id});
                link->Pipeline(out);
                counted_.clear();
            }
            warned_ = false;
        } catch (const std::exception& e) {
            if (!warned_)
                spdlog::warn("net: connections per address counted on this node alone: {}", e.what());
            warned_ = true;
            // The next round opens a new link; it comes with the next op or after beatEvery.
            link.reset();
            nextBeat = std::chrono::steady_clock::now() + beatEvery;
            // Let them in on this node's count; the next refresh writes the counts again.
            for (auto& op : ops) {
                // Answer changes counted_ only after its pipeline has returned, so an op left over
                // from a failed round is counted here once.
                if (op.limit == 0) {
                    if (--counted_[op.key] <= 0) counted_.erase(op.key);
                } else {
                    ++counted_[op.key];
                    post_([verdict = std::move(op.verdict)] { verdict(true); });
                }
            }
        }
        if (stopping) return;
    }
}

void SharedAddressLimit::Answer(RedisLink& link, std::deque<Op>& ops) {
    if (ops.empty()) return;
    const std::string nodes = place_.Key("node") + ":";
    const std::string expiry = std::to_string(kCountTtls * place_.ttlMs);
    std::vector<std::vector<std::string>> commands;
    for (const auto& op : ops) {
        const std::string hash = ConnKey(op.key);
        if (op.limit > 0) {
            commands.push_back(
                {"EVAL", kTakeScript, "1", hash, place_.id, std::to_string(op.limit), nodes, expiry});
        } else {
            const std::int64_t left = counted_.count(op.key) ? counted_[op.key] - 1 : 0;
            commands.push_back(left > 0
                                   ? std::vector<std::string>{"HSET", hash, place_.id, std::to_string(left)}
                                   : std::vector<std::string>{"HDEL", hash, place_.id});
        }
    }
    const auto replies = link.Pipeline(commands);
    // Each op added exactly one command, so reply i belongs to op i.
    for (std::size_t i = 0; i < ops.size(); ++i) {
        Op& op = ops[i];
        if (op.limit == 0) {
            if (--counted_[op.key] <= 0) counted_.erase(op.key);
            continue;
        }
        // A script error lets the connection in and counts it; of the script's own answers only 0
        // refuses.
        const bool yes = replies[i].IsError() || replies[i].integer == 1;
        if (replies[i].IsError()) spdlog::warn("net: connection count of {}: {}", op.key, replies[i].text);
        if (yes) ++counted_[op.key];
        post_([verdict = std::move(op.verdict), yes] { verdict(yes); });
    }
    // Emptied so that a failure later in the round, in Run's farewell, does not count these ops a
    // second time.
    ops.clear();
}

void SharedAddressLimit::Beat(RedisLink& link, bool counts) {
    std::vector<std::vector<std::string>> out{place_.Alive()};
    if (counts) {
        const std::string expiry = std::to_string(kCountTtls * place_.ttlMs);
        // Writes whole counts, not steps, so a hash lost during an outage gets this node's current
        // number back.
        for (const auto& [address, n] : counted_) {
            out.push_back({"HSET", ConnKey(address), place_.id, std::to_string(n)});
            out.push_back({"PEXPIRE", ConnKey(address), expiry});
        }
    }
    link.Pipeline(out);
}

}  // namespace turfswap::server
