#pragma once

#include "tests/support/TempFolder.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace turfswap::test {

// Polls `done` every 20 ms for up to `seconds` (what a process does, it does in its own time).
template <class Done>
bool Eventually(Done done, int seconds = 10) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A turfswap-server started as its own process on 127.0.0.1 and a free
// port, for the tests that must see the real thing: its descriptors, its
// memory, a kill -9. The token secret comes through the environment, as in
// a deployment; `settings` are more "--name", "value" pairs.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> settings);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // True once the server answers /status (false if it ended or took too long); a server
    // that ends before it is up is started again on another free port, twice at most.
    bool WaitUp();
    std::uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    // The server's resident memory in KiB, from /proc/PID/status.
    long ResidentKb() const;
    // Kills the server at once (SIGKILL) and waits for it.
    void Kill();
    // Stops it with SIGTERM and waits for it.
    void Stop();
    // Whether it has ended by itself, with its exit status in `status`; it is not waited for.
    bool Ended(int& status);

    // The secret the server signs with.
    static const char* Secret();

private:
    void Launch();

    std::vector<std::string> settings_;
    TempFolder dir_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace turfswap::test
