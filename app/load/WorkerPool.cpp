/*
 * Runs a set of forked worker processes and talks to each over two pipes, one for commands and one
 * for answers. Start must come first, as the other methods work through the pids and channels it
 * fills. The lock covers the pid list alone, because Kill may come from another thread while the
 * channels stay with the caller's.
 */
#include "app/load/WorkerPool.h"

#include "app/load/LoadClock.h"
#include "app/load/RelayWorker.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace turfswap::load {

bool WorkerPool::Start(const LoadOptions& options, const std::vector<std::uint16_t>& ports) {
    for (int i = 0; i < options.workers; ++i) {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return false;
        pid_t pid = fork();
        // The child never leaves this branch: _exit skips the destructors and exit handlers
        // inherited from the parent, and also stdio's flush, hence the fflush before it.
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            RelayWorker w(options, i, ports, Channel{fdopen(down[0], "r"), fdopen(up[1], "w")});
            w.Run();
            std::fflush(nullptr);
            _exit(0);
        }
        close(down[0]);
        // If the parent kept this end, reading up[0] would not reach end of file when the worker
        // dies.
        close(up[1]);
        {
            std::lock_guard l(workersMutex_);
            workers_.push_back(pid);
        }
        channels_.push_back(Channel{fdopen(up[0], "r"), fdopen(down[1], "w")});
    }
    return true;
}

long WorkerPool::Step(const std::string& cmd, double& seconds) {
    auto t0 = Clock::now();
    // Every worker gets the command before any answer is read, so they work side by side and the
    // time is that of the slowest.
    for (auto& ch : channels_) ch.Say(cmd);
    long total = 0;
    for (auto& ch : channels_) {
        const std::optional<long> count = ch.HearCount();
        if (!count) return -1L;
        total += *count;
    }
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return total;
}

std::vector<std::vector<std::int64_t>> WorkerPool::Samples(int buckets) {
    std::vector<std::vector<std::int64_t>> all(static_cast<std::size_t>(buckets));
    for (auto& ch : channels_) {
        ch.Say(Channel::kSamples);
        for (auto& bucket : all) {
            const std::vector<std::int64_t> samples = ch.HearSamples();
            bucket.insert(bucket.end(), samples.begin(), samples.end());
        }
    }
    return all;
}

void WorkerPool::Stop() {
    for (auto& ch : channels_) ch.Say(Channel::kQuit);
    std::vector<pid_t> workers;
    {
        // Emptying the list under the lock keeps a later Kill from signalling a pid that was
        // already reaped.
        std::lock_guard l(workersMutex_);
        workers.swap(workers_);
    }
    for (pid_t w : workers) kill(w, SIGTERM);
    for (pid_t w : workers) waitpid(w, nullptr, 0);
}

void WorkerPool::Kill() const {
    std::lock_guard l(workersMutex_);
    for (pid_t w : workers_) kill(w, SIGKILL);
}

}  // namespace turfswap::load
