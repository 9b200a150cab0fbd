// The throwaway redis-server a load run of several nodes starts when it is
// given no --redis: on a free port of 127.0.0.1, nothing kept on disk, ended
// with the run. The nodes share it for what they share.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace turfswap::load {

class LocalRedis {
public:
    LocalRedis() = default;
    // Ends the server when it is still running.
    ~LocalRedis() { Stop(); }
    LocalRedis(const LocalRedis&) = delete;
    LocalRedis& operator=(const LocalRedis&) = delete;

    // Starts redis-server (found on the PATH) and waits until it takes
    // connections; false, with the reason in `error`, when it does not.
    bool Start(std::string& error);
    // HOST:PORT the nodes reach it at.
    std::string Address() const;
    // Ends it (SIGTERM) and waits for it.
    void Stop();
    // Ends it at once (SIGKILL), from any thread, without waiting.
    void Kill() const;

private:
    std::uint16_t port_ = 0;
    std::atomic<pid_t> pid_{-1};
};

}  // namespace turfswap::load
