#include "server/SharedLeaderboard.h"

#include "server/RedisLink.h"
#include "server/TokenSigner.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace turfswap::server {

namespace {
using namespace std::chrono_literals;
constexpr std::int64_t kLockMs = 60000;        // a build of millions of players takes seconds
constexpr auto kWaitStep = 20ms;               // between looks at another node's build
constexpr std::size_t kPairsPerAdd = 1000;     // members per ZADD while building
constexpr std::size_t kAddsPerRoundTrip = 16;  // ZADDs pipelined together
constexpr const char* kMark = "end";           // the bottom mark's member (rows are numbers)
constexpr const char* kMarkScore = "-inf";
constexpr std::size_t kOwnerBytes = 8;

// Moves a member unless the set is missing; then keeps the change beside it for the build.
constexpr const char* kSetScript = R"(
if redis.call('EXISTS', KEYS[1]) == 1 then
  redis.call('ZADD', KEYS[1], ARGV[1], ARGV[2])
  return 1
end
redis.call('ZADD', KEYS[2], ARGV[1], ARGV[2])
redis.call('PEXPIRE', KEYS[2], ARGV[3])
return 0
)";

// Takes the lock of a build only while the set is missing: 1 taken, 0 the set is there,
// -1 another holds the lock.
constexpr const char* kClaimScript = R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
if redis.call('SET', KEYS[2], ARGV[1], 'NX', 'PX', ARGV[2]) then return 1 end
return -1
)";

// Puts a finished build in place unless another got there first, folds in the
// changes made meanwhile and gives the lock back.
constexpr const char* kFinishScript = R"(
if redis.call('EXISTS', KEYS[2]) == 0 then
  redis.call('RENAME', KEYS[1], KEYS[2])
  local late = redis.call('ZRANGE', KEYS[3], 0, -1, 'WITHSCORES')
  for i = 1, #late, 2 do redis.call('ZADD', KEYS[2], late[i + 1], late[i]) end
end
redis.call('DEL', KEYS[1], KEYS[3])
if redis.call('GET', KEYS[4]) == ARGV[1] then redis.call('DEL', KEYS[4]) end
return 1
)";

// Drops a build that failed and gives the lock back.
constexpr const char* kReleaseScript = R"(
redis.call('DEL', KEYS[1])
if redis.call('GET', KEYS[2]) == ARGV[1] then redis.call('DEL', KEYS[2]) end
return 1
)";

std::string Member(std::int64_t account) {
    return std::to_string(account);
}

void ThrowOnErrors(const std::vector<RedisReply>& replies, const std::string& what) {
    for (const auto& r : replies)
        if (r.IsError()) throw RedisError(what + ": " + r.text);
}
}  // namespace

SharedLeaderboard::SharedLeaderboard(RedisLink& link, std::string key, Loader loader)
    : link_(link),
      key_(std::move(key)),
      lockKey_(key_ + ":lock"),
      lateKey_(key_ + ":late"),
      loader_(std::move(loader)) {}

void SharedLeaderboard::Set(std::int64_t account, int value) {
    if (!Rankable(account)) return;
    auto placed =
        link_.Script(kSetScript, {key_, lateKey_},
                     {std::to_string(SortKey(account, value)), Member(account), std::to_string(kLockMs)});
    if (placed.integer == 0) Rebuild();
}

std::optional<std::int64_t> SharedLeaderboard::Position(std::int64_t account) {
    return PositionAndSize(account).first;
}

std::int64_t SharedLeaderboard::Size() {
    auto card = link_.Command({"ZCARD", key_}).integer;
    if (card == 0 && Rebuild()) card = link_.Command({"ZCARD", key_}).integer;  // the mark at least
    return std::max<std::int64_t>(0, card - 1);
}

std::pair<std::optional<std::int64_t>, std::int64_t> SharedLeaderboard::PositionAndSize(
    std::int64_t account) {
    std::vector<RedisReply> replies;
    for (int attempt = 0; attempt < 2; ++attempt) {
        replies = link_.Pipeline({{"ZREVRANK", key_, Member(account)}, {"ZCARD", key_}});
        ThrowOnErrors(replies, "leaderboard " + key_);
        if (replies[1].integer > 0 || attempt == 1) break;
        Rebuild();
    }
    std::optional<std::int64_t> position;
    if (!replies[0].IsNil()) position = replies[0].integer;
    return {position, std::max<std::int64_t>(0, replies[1].integer - 1)};
}

std::vector<Leaderboard::Entry> SharedLeaderboard::Range(std::int64_t start, std::int64_t count) {
    std::vector<Entry> out;
    if (start < 0 || count <= 0) return out;
    RedisReply reply;
    for (int attempt = 0; attempt < 2; ++attempt) {
        reply = link_.Command(
            {"ZRANGE", key_, std::to_string(start), std::to_string(start + count - 1), "REV", "WITHSCORES"});
        // Nothing at all, not even the mark: a missing set, unless past the end of a set that is there.
        if (!reply.elements.empty() || attempt == 1 || !Rebuild()) break;
    }
    for (std::size_t i = 0; i + 1 < reply.elements.size(); i += 2) {
        if (reply.elements[i].text == kMark) break;
        const double score = std::strtod(reply.elements[i + 1].text.c_str(), nullptr);
        Entry e = FromKey(std::llround(score));
        e.position = start + static_cast<std::int64_t>(i / 2);
        out.push_back(e);
    }
    return out;
}

bool SharedLeaderboard::Rebuild() {
    const std::string owner = TokenSigner::RandomHex(kOwnerBytes);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kLockMs);
    for (bool missing = false;; missing = true) {
        const auto claim = link_.Script(kClaimScript, {key_, lockKey_}, {owner, std::to_string(kLockMs)});
        if (claim.integer == 0) return missing;
        if (claim.integer == 1) {
            Build(owner);
            return true;
        }
        // Another node builds it: wait for its set, or for its lock to lapse.
        if (std::chrono::steady_clock::now() > giveUp)
            throw RedisError("leaderboard " + key_ + ": another node's build did not finish");
        std::this_thread::sleep_for(kWaitStep);
    }
}

void SharedLeaderboard::Build(const std::string& owner) {
    const auto began = std::chrono::steady_clock::now();
    const std::string build = key_ + ":build:" + owner;
    std::vector<std::vector<std::string>> adds;
    std::int64_t players = 0;
    auto flush = [&] {
        if (adds.empty()) return;
        ThrowOnErrors(link_.Pipeline(adds), "leaderboard build " + build);
        adds.clear();
    };
    try {
        link_.Command({"DEL", build});
        loader_([&](std::int64_t row, int elo) {
            if (!Rankable(row)) return;
            if (adds.empty() || adds.back().size() >= 2 + 2 * kPairsPerAdd) {
                if (adds.size() == kAddsPerRoundTrip) flush();
                adds.push_back({"ZADD", build});
            }
            adds.back().push_back(std::to_string(SortKey(row, elo)));
            adds.back().push_back(Member(row));
            ++players;
        });
        adds.push_back({"ZADD", build, kMarkScore, kMark});
        flush();
        link_.Script(kFinishScript, {build, key_, lateKey_, lockKey_}, {owner});
    } catch (...) {
        // Another node may try at once, not after the lock's expiry.
        try {
            link_.Script(kReleaseScript, {build, lockKey_}, {owner});
        } catch (const std::exception&) {
        }
        throw;
    }
    ++rebuilds_;
    spdlog::info(
        "leaderboard: built {} from storage: {} players in {} ms", key_, players,
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
            .count());
}

}  // namespace turfswap::server
