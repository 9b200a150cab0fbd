/*
 * Writes room journals to Redis from one worker thread, which also takes over rooms whose node is
 * gone. The public calls queue a Task under the mutex and return; Run moves the queue out as a
 * batch, and Work turns it into commands that Send pipes to Redis, with no lock held during the
 * traffic. The link and live_ belong to the worker alone, and a claim's answer goes back through
 * post_. A batch that fails returns to the front of the queue, because a room's entries must stay
 * in the order they were made.
 */
#include "server/RoomJournalRedis.h"

#include "protocol/JsonFields.h"
#include "server/RedisLink.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <set>

namespace turfswap::server {

namespace {
using Clock = std::chrono::steady_clock;
using Outcome = RoomJournal::Claim::Outcome;

constexpr const char* kOwnerField = "node";
constexpr const char* kEntryField = "e";
constexpr auto kRetryPause = std::chrono::milliseconds(200);
constexpr int kSendTries = 3;
constexpr int kHeartbeatsPerTtl = 5;  // the node's key is written this often within its time-to-live

// The owner moves from the dead node to this one only if nobody moved it first.
const std::string kClaimScript =
    "if redis.call('HGET', KEYS[1], ARGV[1]) == ARGV[2] then "
    "redis.call('HSET', KEYS[1], ARGV[1], ARGV[3]) return 1 end return 0";
}  // namespace

// thread_ is declared last in the class, so the mutex, the queue and live_ exist before Run starts
// to use them; keep it last.
RoomJournalRedis::RoomJournalRedis(NodePlace place, Post post)
    : place_(std::move(place)), post_(std::move(post)), thread_([this] { Run(); }) {}

RoomJournalRedis::~RoomJournalRedis() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::string RoomJournalRedis::LogKey(const NodePlace& place, const std::string& room) {
    return place.Key("room", room) + ":log";
}

std::string RoomJournalRedis::OwnerKey(const NodePlace& place, const std::string& room) {
    return place.Key("room", room);
}

std::int64_t RoomJournalRedis::KeepMs(const Room& room) const {
    return place_.RoomKeysMs(std::max(room.playerTtlMs, room.emptyTtlMs));
}

void RoomJournalRedis::Queue(Task task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

// Copies the name and the keep time out of the room here, because the worker must not read a Room
// that the service's thread goes on changing. The kind is read before the entry is moved away.
void RoomJournalRedis::Append(const Room& room, Json entry) {
    const bool created = entry.value("k", "") == "created";
    Queue({Task::Kind::Append, room.name, std::move(entry), KeepMs(room), created, {}});
}

void RoomJournalRedis::Ended(const std::string& room) {
    Queue({Task::Kind::End, room, {}, 0, false, {}});
}

void RoomJournalRedis::TakeOver(const std::string& room, std::function<void(Claim)> done) {
    Queue({Task::Kind::Claim, room, {}, 0, false, std::move(done)});
}

void RoomJournalRedis::Run() {
    std::unique_ptr<RedisLink> link;
    // At least 1 ms: a ttlMs below 5 would divide to 0 and the heartbeat would be due on each
    // pass.
    const auto beat = std::chrono::milliseconds(std::max<std::int64_t>(1, place_.ttlMs / kHeartbeatsPerTtl));
    auto nextBeat = Clock::now();
    auto nextRenewal = Clock::now() + std::chrono::milliseconds(place_.ttlMs);
    for (;;) {
        std::vector<Task> tasks;
        bool last;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, nextBeat, [this] { return stopping_ || !queue_.empty(); });
            tasks.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
            queue_.clear();
            // Read under the same lock that empties the queue, so whatever was queued before the
            // stop is in this batch.
            last = stopping_;
        }
        try {
            if (!link) link = std::make_unique<RedisLink>(place_.redis, place_.password);
            if (Clock::now() >= nextBeat) {
                // This node is alive while its key is there: from before its first claim on.
                link->Command(place_.Alive());
                nextBeat = Clock::now() + beat;
            }
            Work(*link, tasks);
            if (Clock::now() >= nextRenewal) {
                Renew(*link);
                nextRenewal = Clock::now() + std::chrono::milliseconds(place_.ttlMs);
            }
        } catch (const std::exception& e) {
            // Work hands back what it could not write; it goes first next time.
            spdlog::error("room journal: {}", e.what());
            std::lock_guard lock(mutex_);
            queue_.insert(queue_.begin(), std::make_move_iterator(tasks.begin()),
                          std::make_move_iterator(tasks.end()));
            nextBeat = Clock::now() + kRetryPause;
            if (last) {
                spdlog::error("room journal: {} changes of rooms were not written", queue_.size());
                return;
            }
            continue;
        }
        if (last) {
            // What came while the last batch was written goes too; then this node's rooms may be
            // taken over at once.
            {
                std::lock_guard lock(mutex_);
                if (!queue_.empty()) continue;
            }
            try {
                // The heartbeat goes after the final entries: a node that finds it missing may
                // claim these rooms at once and must read whole journals.
                link->Command({"DEL", place_.Key("node", place_.id)});
            } catch (const std::exception& e) {
                spdlog::warn("room journal: {}", e.what());
            }
            return;
        }
    }
}

// Sends the batch in one pipeline, or in several when claims split it. For an append, a claim and
// another append, the first flush sets sent to 1 and the answered claim sets it to 2; if the last
// flush then fails, the first two tasks are erased and just the second append is queued again.
void RoomJournalRedis::Work(RedisLink& link, std::vector<Task>& tasks) {
    std::vector<std::vector<std::string>> commands;
    std::set<std::string> touched;
    // Sets the expiry once per touched room and after its XADD, because PEXPIRE on a key that is
    // not there does nothing.
    auto flush = [&] {
        for (const auto& room : touched) {
            const std::string keep = std::to_string(live_[room]);
            commands.push_back({"PEXPIRE", LogKey(place_, room), keep});
            commands.push_back({"PEXPIRE", OwnerKey(place_, room), keep});
        }
        touched.clear();
        Send(link, commands);
    };
    std::size_t sent = 0;  // the tasks before this one are in Redis
    try {
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            Task& t = tasks[i];
            if (t.kind == Task::Kind::Append) {
                // A room taken over gets no such entry from this node; the claim script has
                // already written its new owner.
                if (t.created) commands.push_back({"HSET", OwnerKey(place_, t.room), kOwnerField, place_.id});
                commands.push_back(
                    {"XADD", LogKey(place_, t.room), "*", kEntryField, JsonFields::Dump(t.entry)});
                live_[t.room] = t.keepMs;
                touched.insert(t.room);
            } else if (t.kind == Task::Kind::End) {
                commands.push_back({"DEL", LogKey(place_, t.room), OwnerKey(place_, t.room)});
                live_.erase(t.room);
                // Without this, flush would read live_[room] for the ended room and so put it back
                // with 0, and Renew would go on handling it.
                touched.erase(t.room);
            } else {
                // A claim reads the journal as written so far.
                flush();
                sent = i;
                Claim claim = Ask(link, t.room);
                post_([done = std::move(t.done), claim = std::move(claim)]() mutable {
                    done(std::move(claim));
                });
                sent = i + 1;
            }
        }
        flush();
    } catch (const RedisError&) {
        // The tasks not in Redis yet stay for the caller to queue again.
        tasks.erase(tasks.begin(), tasks.begin() + static_cast<std::ptrdiff_t>(sent));
        throw;
    }
    tasks.clear();
}

// An error reply means Redis answered and refused that one command; it is logged and not sent
// again. A RedisError from the link repeats the pipeline, with two pauses of 200 ms before the
// third failure is passed on to the caller.
void RoomJournalRedis::Send(RedisLink& link, std::vector<std::vector<std::string>>& commands) {
    if (commands.empty()) return;
    for (int attempt = 1;; ++attempt) {
        try {
            const auto replies = link.Pipeline(commands);
            for (std::size_t i = 0; i < replies.size(); ++i)
                if (replies[i].IsError())
                    spdlog::error("room journal: {} {} refused: {}", commands[i][0], commands[i][1],
                                  replies[i].text);
            commands.clear();
            return;
        } catch (const RedisError& e) {
            if (attempt == kSendTries) throw;
            spdlog::warn("room journal: {} (trying again)", e.what());
            std::this_thread::sleep_for(kRetryPause);
        }
    }
}

// Looks up the owner, its heartbeat and the log, and changes the owner only after that, so a room
// that is alive or has no entries is left as it was. Plain returns leave the outcome at Missing. A
// second round follows a lost race and reads the owner anew, to find the node that won.
RoomJournal::Claim RoomJournalRedis::Ask(RedisLink& link, const std::string& room) {
    const std::string owners = OwnerKey(place_, room), log = LogKey(place_, room);
    Claim claim;
    try {
        for (int round = 0; round < 2; ++round) {
            const RedisReply owner = link.Command({"HGET", owners, kOwnerField});
            // No owner, or this node (which holds the room if anyone does): nothing to take.
            if (owner.IsNil() || owner.text == place_.id) return claim;
            const RedisReply address = link.Command({"GET", place_.Key("node", owner.text)});
            if (!address.IsNil()) {
                claim.outcome = Outcome::Alive;
                claim.address = address.text;
                return claim;
            }
            if (link.Command({"EXISTS", log}).integer == 0) return claim;
            if (link.Script(kClaimScript, {owners}, {kOwnerField, owner.text, place_.id}).integer != 1)
                continue;  // another node was first: ask who
            const RedisReply entries = link.Command({"XRANGE", log, "-", "+"});
            for (const auto& e : entries.elements) {
                // [id, [field, value]]
                if (e.elements.size() != 2 || e.elements[1].elements.size() != 2)
                    throw RedisError("a journal entry of another shape");
                claim.entries.push_back(Json::parse(e.elements[1].elements[1].text));
            }
            claim.outcome = Outcome::Taken;
            spdlog::info("room {}: taken from dead node {}", room, owner.text);
            return claim;
        }
    } catch (const std::exception& e) {
        // Replaces the whole claim, so entries parsed before the failure are not handed on. The
        // failure becomes an answer, and the claim is not queued again.
        claim = {Outcome::Failed, {}, {}, e.what()};
    }
    return claim;
}

// Covers rooms that have had no entry for a while; an append sets the expiry by itself. If Send
// throws, nextRenewal stays in the past and a later pass tries again.
void RoomJournalRedis::Renew(RedisLink& link) {
    std::vector<std::vector<std::string>> commands;
    for (const auto& [room, keepMs] : live_) {
        const std::string keep = std::to_string(keepMs);
        commands.push_back({"PEXPIRE", LogKey(place_, room), keep});
        commands.push_back({"PEXPIRE", OwnerKey(place_, room), keep});
    }
    Send(link, commands);
}

}  // namespace turfswap::server
