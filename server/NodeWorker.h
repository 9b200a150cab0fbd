#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace turfswap::server {

class RedisLink;

// The thread on which a node talks to the shared Redis for its network
// thread, with a connection of its own: writes are queued and sent together
// as one pipeline, questions run in their turn among them (so a question
// sees every write queued before it), and a beat runs every `every` (the
// first at once). A call that fails is logged and the node goes on; a
// question that fails runs its `failed` instead.
class NodeWorker {
public:
    using Job = std::function<void(RedisLink&)>;

    // Connects at once (throws RedisError when Redis is not there) and starts the thread;
    // `last` runs on it when it stops.
    // `password`: of the Redis at `redis`, empty for none.
    NodeWorker(const std::string& redis, const std::string& password, std::chrono::milliseconds every,
               Job beat, Job last = {});
    ~NodeWorker();
    NodeWorker(const NodeWorker&) = delete;
    NodeWorker& operator=(const NodeWorker&) = delete;

    // Queues one command whose reply nobody needs.
    void Write(std::vector<std::string> command);
    // Queues a question; `failed` runs on the worker when it throws.
    void Ask(Job job, std::function<void()> failed = {});
    // Runs what is queued and `last`, then ends the thread; safe to call twice.
    void Stop();

private:
    struct Item {
        std::vector<std::string> write;
        Job ask;
        std::function<void()> failed;
    };
    void Loop();
    void Run(std::deque<Item>& batch);
    void Guard(const Job& job, const char* what);

    std::unique_ptr<RedisLink> link_;
    std::chrono::milliseconds every_;
    Job beat_, last_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace turfswap::server
