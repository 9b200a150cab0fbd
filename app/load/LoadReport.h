// The lines a load run prints on standard output, one function per step, in
// the order the run takes them. LoadRun calls them with the step's figures.
#pragma once

#include "app/load/CoreList.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace turfswap::load {

class LoadReport {
public:
    // One of several server nodes of a run and what it held.
    struct Node {
        pid_t pid = -1;
        int port = 0;
        CoreList cores;
        long clients = 0;  // clients that signed in at it
        long pairs = 0;    // pairs whose room it held
        // The relay latency of the moves in its rooms: pairs that both signed in at it, and
        // pairs whose second client signed in at another node.
        std::vector<std::int64_t> ownNs, acrossNs;
    };

    // The server started and the run's size; `store` names its database.
    static void Started(pid_t server, const CoreList& cores, int port, int pairs, int workers,
                        const std::string& store);
    // The nodes started, sharing PostgreSQL and the Redis at `redis` (`started`: by this run).
    static void StartedNodes(const std::vector<Node>& nodes, const std::string& redis, bool started,
                             int pairs, int workers);
    // `n` logins (each making an account in `store`) in `seconds`.
    static void Logins(long n, double seconds, const std::string& store);
    // `n` room tokens in `seconds`.
    static void Tokens(long n, double seconds);
    // `n` clients connected in `seconds`, the server's memory before and after in kilobytes.
    static void Connected(long n, double seconds, long beforeKb, long afterKb);
    // `n` pairs matched into rooms in `seconds`; `named`: the second of each pair joined its
    // partner's room by name (over several nodes) rather than at random.
    static void Matched(long n, double seconds, bool named);
    // `n` pairs played `moves` each in `seconds`, the others idle; the
    // server used `cpuSeconds` of its `cores` meanwhile.
    static void Played(long n, int moves, double seconds, int intervalMs, long idle, double cpuSeconds,
                       int cores);
    // The relay latency beside the echo's, from `echoClients` clients.
    // The server's CPU per relayed move of the play.
    static void PerMove(std::size_t moves, double cpuSeconds, double netCpuSeconds);
    // The verified relay's CPU per move against the plain relay's, measured in one run.
    static void Compared(double plainCpuPerMove, double verifiedCpuPerMove);
    static void Latency(std::vector<std::int64_t> relayNs, std::vector<std::int64_t> echoNs, int echoClients);
    // Every node's share and its relay latency by where the pair signed in, then the same over all
    // nodes; the logins of every node took the login step's `loginSeconds`.
    static void Nodes(const std::vector<Node>& nodes, double loginSeconds);

    // A move's way from the mover's board to the opponent's beside the bare relay of plain rooms,
    // measured in one run, and their ratios.
    static void MoveLatency(std::vector<std::int64_t> boardNs, std::vector<std::int64_t> plainNs);
    // How many of the board pairs ended with both boards alike, and what went wrong with the others.
    static void Boards(int agreeing, int pairs, const std::vector<std::string>& faults);

private:
    // "N samples: median M us, p99 P us" ("no samples" when empty), with
    // the median and the p99 in microseconds in `median` and `p99` (0 when empty).
    static std::string Stats(std::vector<std::int64_t> ns, double& median, double& p99);
};

}  // namespace turfswap::load
