// Connections per address counted over the nodes of one Redis: one node's
// connections leave no place on the other, a dead node's no longer count,
// and a node that stops takes its own out of the count.
#include "server/RedisLink.h"
#include "server/SharedAddressLimit.h"
#include "tests/server/support/TestRedis.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace turfswap::test {
namespace {

using server::AddressLimit;
using server::NodePlace;
using server::RedisLink;
using server::SharedAddressLimit;

// The network thread of the nodes under test: the test's own, running what is posted to it.
class PostedWork {
public:
    SharedAddressLimit::Post Poster() {
        return [this](std::function<void()> work) {
            std::lock_guard lock(mutex_);
            work_.push_back(std::move(work));
            ready_.notify_one();
        };
    }
    // Runs one piece of posted work (false when none comes within ten seconds).
    bool RunOne() {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_for(lock, std::chrono::seconds(10), [&] { return !work_.empty(); })) return false;
        auto work = std::move(work_.front());
        work_.pop_front();
        lock.unlock();
        work();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> work_;
};

NodePlace Place(const TestRedisPlace& redis, const char* id) {
    NodePlace place;
    place.redis = redis.address;
    place.prefix = redis.prefix;
    place.id = id;
    place.address = std::string("127.0.0.1:") + id;
    place.ttlMs = 5000;
    return place;
}

// Takes a place on `limit` and waits for the answer.
std::optional<AddressLimit::Hold> Take(PostedWork& net, AddressLimit& limit, const std::string& key) {
    std::optional<AddressLimit::Hold> out;
    limit.Take(key, [&](AddressLimit::Hold hold) { out = std::move(hold); });
    while (!out && net.RunOne()) {
    }
    return out;
}

TEST(SharedAddressLimit, NodesShareOneCountAndTheDeadAndStoppedLeaveIt) {
    TURFSWAP_REQUIRE_REDIS(redis);
    PostedWork net;
    SharedAddressLimit first(Place(redis, "1111"), net.Poster()), second(Place(redis, "2222"), net.Poster());
    AddressLimit onFirst(2), onSecond(2);
    onFirst.Share(&first);
    onSecond.Share(&second);

    auto a = Take(net, onFirst, "1.2.3.4"), b = Take(net, onFirst, "1.2.3.4");
    ASSERT_TRUE(a && *a && b && *b);
    auto refused = Take(net, onSecond, "1.2.3.4");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(*refused) << "the first node holds both places";
    EXPECT_EQ(onSecond.Count("1.2.3.4"), 0u) << "a refusal keeps nothing";

    // A node whose key is gone (killed) no longer counts, and is dropped from the hash.
    RedisLink link(redis.address);
    const std::string other = redis.prefix + "conn:5.6.7.8";
    link.Command({"HSET", other, "dead", "2"});
    auto past = Take(net, onSecond, "5.6.7.8");
    ASSERT_TRUE(past && *past);
    EXPECT_TRUE(link.Command({"HGET", other, "dead"}).IsNil());
    EXPECT_EQ(link.Command({"HGET", other, "2222"}).AsInt(), 1);
    EXPECT_GT(link.Command({"PTTL", other}).integer, 0) << "an idle hash expires";

    // A node that stops takes its connections out of the count.
    first.Stop();
    EXPECT_TRUE(link.Command({"HGET", redis.prefix + "conn:1.2.3.4", "1111"}).IsNil());
    auto after = Take(net, onSecond, "1.2.3.4");
    ASSERT_TRUE(after);
    EXPECT_TRUE(*after);
}

}  // namespace
}  // namespace turfswap::test
