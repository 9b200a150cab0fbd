// The turfswap-server a load run starts on the spot: on 127.0.0.1, with a
// throwaway SQLite file, the bare echo on, limits raised for the load, a
// fresh token secret, pinned to the run's cores. The load run starts it,
// waits for it to answer, reads its memory and CPU time around the steps,
// and stops it at the end.
#pragma once

#include "app/load/CoreList.h"
#include "platform/net/NetLoop.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace turfswap::load {

class LocalServer {
public:
    // turfswap-server in the folder of this program.
    static std::string NextToThisProgram();
    // One backend call to the server on `host`:`port` through `loop`: its HTTP status, 0 when
    // no answer came, -1 when `giveUp` said so before the answer.
    static int Probe(NetLoop& loop, const std::string& host, std::uint16_t port,
                     const std::function<bool()>& giveUp);

    // A server run from `path` on `port` (0: a free port the kernel picks),
    // keeping its data in the folder `dir`, pinned to `cores`.
    // `verified`: the server plays every move on the room's board (its default).
    LocalServer(std::string path, int port, std::string dir, CoreList cores, bool verified = true);

    // Starts the server process; false when it cannot be started.
    bool Start();
    // Waits until the server answers a backend call; false when it does not
    // come up within some ten seconds or ends before it does.
    bool WaitUp();
    // Ends the server (SIGTERM) and waits for it.
    void Stop();
    // Ends the server at once (SIGKILL), from any thread, without waiting.
    void Kill() const;

    pid_t Pid() const { return pid_; }

    // More settings given to the server, flag and value in turn.
    std::vector<std::string> extraArgs;
    // The secret its room tokens are signed with; empty: a fresh one. Nodes that
    // share a Redis are given one secret, so that a token of one holds at all.
    std::string secret;
    // A fresh secret of 48 hex digits.
    static std::string NewSecret();
    std::uint16_t Port() const { return port_; }
    // The server's resident memory in kilobytes, -1 when unknown.
    long MemoryKb() const;
    // The CPU seconds the server has used (user and system).
    double CpuSeconds() const;
    // The CPU seconds of the server's thread of that name (0 when it has none).
    double ThreadCpuSeconds(const std::string& name) const;

private:
    std::string path_;
    std::uint16_t port_;
    std::string dir_;
    CoreList cores_;
    bool verified_;
    std::atomic<pid_t> pid_{-1};  // -1 when not running; Kill reads it from the watchdog
};

}  // namespace turfswap::load
