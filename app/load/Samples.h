// Latency samples in nanoseconds. The network threads of the relay workers
// and of the echo add to them; the report reads a copy at the end of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace turfswap::load {

class Samples {
public:
    // Adds one sample; from any thread.
    void Add(std::int64_t ns) {
        std::lock_guard l(m_);
        ns_.push_back(ns);
    }
    // The number of samples so far.
    std::size_t Count() {
        std::lock_guard l(m_);
        return ns_.size();
    }
    // A copy of the samples so far, in the order they came.
    std::vector<std::int64_t> Copy() {
        std::lock_guard l(m_);
        return ns_;
    }

private:
    std::mutex m_;
    std::vector<std::int64_t> ns_;
};

}  // namespace turfswap::load
