// The rooms' journals in the Redis the nodes share: each room's entries are
// the stream "room:<name>:log", its owner the field "node" of the hash
// "room:<name>". A thread of its own with its own link writes them: the
// room service queues an entry and goes on, the thread sends what has
// queued up in one pipeline. Both keys expire a while after the room's
// longest time-to-live; the owner renews them while the room lives, so a
// room whose node died leaves nothing behind once nobody can come back to
// it. The same thread keeps this node's heartbeat ("node:<id>") and takes
// rooms over from dead nodes, with a compare-and-set of the owner so that
// two nodes never both take one.
#pragma once

#include "server/NodePlace.h"
#include "server/RoomJournal.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace turfswap::server {

class RedisLink;

class RoomJournalRedis final : public RoomJournal {
public:
    // Runs a piece of work on the room service's thread.
    using Post = std::function<void(std::function<void()>)>;

    // Starts the thread; its link connects there.
    RoomJournalRedis(NodePlace place, Post post);
    // Writes what is queued, then stops the thread.
    ~RoomJournalRedis() override;
    RoomJournalRedis(const RoomJournalRedis&) = delete;
    RoomJournalRedis& operator=(const RoomJournalRedis&) = delete;

    void Append(const Room& room, Json entry) override;
    void Ended(const std::string& room) override;
    void TakeOver(const std::string& room, std::function<void(Claim)> done) override;

    // The keys of a room's journal and owner.
    static std::string LogKey(const NodePlace& place, const std::string& room);
    static std::string OwnerKey(const NodePlace& place, const std::string& room);
    // How long the keys of a room outlive their last renewal.
    std::int64_t KeepMs(const Room& room) const;

private:
    struct Task {
        enum class Kind { Append, End, Claim } kind;
        std::string room;
        Json entry;  // written as text on the journal's thread
        std::int64_t keepMs = 0;
        bool created = false;
        std::function<void(Claim)> done;
    };

    void Queue(Task task);
    void Run();
    void Work(RedisLink& link, std::vector<Task>& tasks);
    void Send(RedisLink& link, std::vector<std::vector<std::string>>& commands);
    Claim Ask(RedisLink& link, const std::string& room);
    void Renew(RedisLink& link);

    NodePlace place_;
    Post post_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    bool stopping_ = false;
    // The thread's own: this node's rooms and how long their keys are kept.
    std::unordered_map<std::string, std::int64_t> live_;
    std::thread thread_;
};

}  // namespace turfswap::server
