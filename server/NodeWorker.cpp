/*
 * Runs Redis calls on one background thread so that callers only queue work and return. Write and
 * Ask append to queue_ under mutex_ and wake Loop, which takes the whole queue, passes it to Run
 * and then sends the beat if it is due. The link is used by that thread alone once it has started,
 * so it needs no lock.
 */
#include "server/NodeWorker.h"

#include "server/RedisLink.h"

#include <spdlog/spdlog.h>

#include <pthread.h>

namespace turfswap::server {

NodeWorker::NodeWorker(const std::string& redis, const std::string& password, std::chrono::milliseconds every,
                       Job beat, Job last)
    : link_(std::make_unique<RedisLink>(redis, password)),
      every_(every),
      beat_(std::move(beat)),
      last_(std::move(last)) {
    // Started in the body, when the link and jobs that Loop uses are already set.
    thread_ = std::thread([this] { Loop(); });
    pthread_setname_np(thread_.native_handle(), "turfswap-node");
}

NodeWorker::~NodeWorker() {
    Stop();
}

void NodeWorker::Write(std::vector<std::string> command) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(command), {}, {}});
    }
    wake_.notify_one();
}

void NodeWorker::Ask(Job job, std::function<void()> failed) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({{}, std::move(job), std::move(failed)});
    }
    wake_.notify_one();
}

void NodeWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // After the first join the thread is no longer joinable, so a second Stop, such as the
    // destructor's, does nothing here.
    if (thread_.joinable()) thread_.join();
}

void NodeWorker::Guard(const Job& job, const char* what) {
    if (!job) return;
    try {
        job(*link_);
    } catch (const std::exception& e) {
        spdlog::warn("node: {} failed: {}", what, e.what());
    }
}

void NodeWorker::Run(std::deque<Item>& batch) {
    std::vector<std::vector<std::string>> writes;
    auto flush = [&] {
        if (writes.empty()) return;
        try {
            for (const auto& reply : link_->Pipeline(writes))
                if (reply.IsError()) spdlog::warn("node: a shared write was refused: {}", reply.text);
        } catch (const std::exception& e) {
            spdlog::warn("node: {} shared writes were lost: {}", writes.size(), e.what());
        }
        writes.clear();
    };
    for (auto& item : batch) {
        if (!item.ask) {
            writes.push_back(std::move(item.write));
            continue;
        }
        // Sends the writes gathered so far before asking, which keeps queue order: write, write,
        // ask, write becomes a pipeline of two, the question, then a pipeline of one.
        flush();
        try {
            item.ask(*link_);
        } catch (const std::exception& e) {
            spdlog::warn("node: a shared question failed: {}", e.what());
            if (item.failed) item.failed();
        }
    }
    flush();
}

void NodeWorker::Loop() {
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        std::deque<Item> batch;
        bool stop;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, next, [this] { return stopping_ || !queue_.empty(); });
            // Swapping empties the queue quickly, so callers are not held up while Redis answers.
            // Reading stopping_ under the same lock means that whatever was queued before Stop is
            // in this last batch.
            batch.swap(queue_);
            stop = stopping_;
        }
        Run(batch);
        if (stop) return Guard(last_, "the farewell");
        if (std::chrono::steady_clock::now() >= next) {
            Guard(beat_, "the heartbeat");
            // Counted from the end of the beat, so a slow one delays the next instead of causing a
            // burst to catch up.
            next = std::chrono::steady_clock::now() + every_;
        }
    }
}

}  // namespace turfswap::server
