// The load run's side of its relay workers: forks them, sends each step to
// all of them at once and sums their answers, gathers their latency samples,
// and ends them. Each worker is a process of its own (a RelayWorker) with
// its own descriptors and board size.
#pragma once

#include "app/load/Channel.h"
#include "app/load/LoadOptions.h"

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace turfswap::load {

class WorkerPool {
public:
    // Forks options.workers workers reaching the nodes on 127.0.0.1 at
    // `ports`; false when the pipes cannot be made.
    bool Start(const LoadOptions& options, const std::vector<std::uint16_t>& ports);
    // Sends step `cmd` to every worker and returns their summed count, -1
    // when one of them did not answer with a count, with the step's wall time in
    // `seconds`.
    long Step(const std::string& cmd, double& seconds);
    // Every worker's relay latency samples, in nanoseconds, by RelayWorker::Bucket
    // (`buckets` of them).
    std::vector<std::vector<std::int64_t>> Samples(int buckets);
    // Tells the workers to quit, ends them and waits for them.
    void Stop();
    // Ends the workers at once (SIGKILL), from any thread, without waiting.
    void Kill() const;

private:
    mutable std::mutex workersMutex_;  // Kill reads the list from the watchdog
    std::vector<pid_t> workers_;
    std::vector<Channel> channels_;
};

}  // namespace turfswap::load
