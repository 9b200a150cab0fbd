/*
 * Formats the figures of a run as text on standard output, converting units on the way: kilobytes
 * to megabytes or bytes, CPU seconds to microseconds per move or percent busy, nanoseconds to
 * microseconds. The functions keep no state between calls, so the order of the lines is the order
 * in which the caller makes the calls. Latency samples go through Stats, which gives both the text
 * and the numbers from which the ratios are made. An empty sample set is printed as such, and
 * ratios that would divide by its zero are left out.
 */
#include "app/load/LoadReport.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace turfswap::load {

namespace {

std::string Pinned(const CoreList& cores) {
    return std::string(cores.Cores().size() == 1 ? "core " : "cores ") + cores.Text();
}

}  // namespace

void LoadReport::Started(pid_t server, const CoreList& cores, int port, int pairs, int workers,
                         const std::string& store) {
    std::cout << "server pid " << server << " pinned to " << Pinned(cores) << ", port " << port << ", "
              << store << "; " << pairs << " pairs in " << workers << " worker processes\n";
}

void LoadReport::StartedNodes(const std::vector<Node>& nodes, const std::string& redis, bool started,
                              int pairs, int workers) {
    std::cout << nodes.size() << " server nodes sharing PostgreSQL and Redis " << redis
              << (started ? " (started for this run)" : "") << ":";
    // Nodes are numbered from 1 in the output, while the settings and the vectors count them from
    // 0. Only pid, cores and port are read, so the samples may still be empty.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        std::cout << (i ? "; " : " ") << "node " << i + 1 << " pid " << nodes[i].pid << " pinned to "
                  << Pinned(nodes[i].cores) << ", port " << nodes[i].port;
    std::cout << "; " << pairs << " pairs in " << workers << " worker processes\n";
}

void LoadReport::Logins(long n, double s, const std::string& store) {
    std::printf("logins: %ld in %.2f s = %.0f logins/s (account creation on %s)\n", n, s, n / s,
                store.c_str());
}

void LoadReport::Tokens(long n, double s) {
    std::printf("room tokens: %ld in %.2f s = %.0f/s\n", n, s, n / s);
}

void LoadReport::Connected(long n, double s, long before, long after) {
    // The growth is spread over the clients in bytes: from 10240 to 12288 KB with 200 clients is
    // 2048 * 1024 / 200, about 10486 bytes each. `n` must not be zero.
    std::printf(
        "connected and signed in: %ld clients at once in %.2f s; server memory %.1f MB -> %.1f MB = %.0f "
        "bytes per idle client\n",
        n, s, before / 1024.0, after / 1024.0, (after - before) * 1024.0 / n);
}

void LoadReport::Matched(long n, double s, bool named) {
    std::printf("matchmaking: %ld pairs in rooms in %.2f s (the first of a pair creates, the second %s)\n", n,
                s,
                named ? "joins it by name, half of them from another node" : "joins at random by board size");
}

void LoadReport::Played(long n, int moves, double s, int intervalMs, long idle, double cpu, int cores) {
    std::printf(
        "play: %ld active pairs played %d moves each in %.2f s (one move per pair every %d ms), the "
        "other %ld pairs idle; ",
        n, moves, s, intervalMs, idle);
    // CPU seconds are set against the time the cores had to offer, so both must cover the same
    // interval. 3 CPU seconds in a 10 second play are 30% of one core, but 15% of two.
    if (cores == 1)
        std::printf("the server's core was %.0f%% busy\n", 100.0 * cpu / s);
    else
        std::printf("the server's %d cores were %.0f%% busy\n", cores, 100.0 * cpu / (s * cores));
}

void LoadReport::PerMove(std::size_t moves, double cpuSeconds, double netCpuSeconds) {
    // A play without relayed moves divides by 1, so the line shows the plain CPU time and not an
    // infinity. Otherwise 0.5 s for 10000 moves gives 50.0 us per move.
    const double n = moves ? static_cast<double>(moves) : 1.0;
    std::printf(
        "server CPU: %.3f s for %zu relayed moves, %.1f us per move; its network thread (the relay) %.3f s, "
        "%.1f us per move\n",
        cpuSeconds, moves, 1e6 * cpuSeconds / n, netCpuSeconds, 1e6 * netCpuSeconds / n);
}

void LoadReport::Compared(double plainCpuPerMove, double verifiedCpuPerMove) {
    // Both arguments are in seconds and are scaled to microseconds only for printing; the ratio
    // needs no scaling. A plain figure of zero, which a run without relayed moves yields, prints
    // the ratio as 0.
    std::printf(
        "relay CPU per move (the network thread, medians): plain %.1f us, verified %.1f us, "
        "verified / plain = %.3f\n",
        1e6 * plainCpuPerMove, 1e6 * verifiedCpuPerMove,
        plainCpuPerMove > 0 ? verifiedCpuPerMove / plainCpuPerMove : 0.0);
}

void LoadReport::Latency(std::vector<std::int64_t> relayNs, std::vector<std::int64_t> echoNs,
                         int echoClients) {
    double relayMedian = 0, relayP99 = 0, echoMedian = 0, echoP99 = 0;
    std::string relayText = Stats(std::move(relayNs), relayMedian, relayP99);
    std::string echoText = Stats(std::move(echoNs), echoMedian, echoP99);
    std::cout << "move relay latency (mover sends -> opponent receives): " << relayText << "\n";
    std::cout << "bare WebSocket echo round trip, " << echoClients << " clients, same run: " << echoText
              << "\n";
    // Stats leaves the p99 at 0 when there are no samples, so a run without echo samples prints no
    // ratio. The medians are already in the two texts and are not compared here.
    if (echoP99 > 0) std::printf("relay p99 / echo p99 = %.2f\n", relayP99 / echoP99);
}

void LoadReport::MoveLatency(std::vector<std::int64_t> boardNs, std::vector<std::int64_t> plainNs) {
    double boardMedian = 0, boardP99 = 0, plainMedian = 0, plainP99 = 0;
    std::string boardText = Stats(std::move(boardNs), boardMedian, boardP99);
    std::string plainText = Stats(std::move(plainNs), plainMedian, plainP99);
    std::cout << "move latency on the room's board (the mover's MakeMove -> the opponent's MakeMove done): "
              << boardText << "\n";
    std::cout << "bare relay in plain rooms, same run (the mover sends -> the opponent receives): "
              << plainText << "\n";
    // Either plain figure would be a divisor, so the whole line is dropped when the plain rooms
    // gave no samples.
    if (plainMedian > 0 && plainP99 > 0)
        std::printf("board / bare relay: median %.2f, p99 %.2f\n", boardMedian / plainMedian,
                    boardP99 / plainP99);
}

void LoadReport::Boards(int agreeing, int pairs, const std::vector<std::string>& faults) {
    std::printf("boards alike at the end: %d of %d board pairs\n", agreeing, pairs);
    for (const std::string& fault : faults) std::printf("  %s\n", fault.c_str());
}

// Prints one line per node while gathering the totals in `all`, then the same line for the totals.
// The login rates of the nodes add up to the total rate, because they share one `loginSeconds`:
// 100 clients at each of two nodes in 2 s are 50/s each and 100/s together.
void LoadReport::Nodes(const std::vector<Node>& nodes, double loginSeconds) {
    Node all;
    auto line = [loginSeconds](const std::string& who, const Node& n) {
        double median = 0, p99 = 0;
        // Only the texts are wanted here; `median` and `p99` are filled because Stats demands
        // them, and the second call overwrites the first.
        const std::string own = Stats(n.ownNs, median, p99), across = Stats(n.acrossNs, median, p99);
        std::printf(
            "%s: %ld clients, pairs held %ld; logins %.0f/s over the login step; move relay in its rooms, "
            "both clients on the room's node: %s; the second from another node: %s\n",
            who.c_str(), n.clients, n.pairs, loginSeconds > 0 ? n.clients / loginSeconds : 0.0, own.c_str(),
            across.c_str());
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        line("node " + std::to_string(i + 1) + " (port " + std::to_string(n.port) + ")", n);
        all.clients += n.clients;
        all.pairs += n.pairs;
        // The raw samples are pooled, since a p99 over all nodes cannot be had by averaging the
        // nodes' own p99 values.
        all.ownNs.insert(all.ownNs.end(), n.ownNs.begin(), n.ownNs.end());
        all.acrossNs.insert(all.acrossNs.end(), n.acrossNs.begin(), n.acrossNs.end());
    }
    line("all " + std::to_string(nodes.size()) + " nodes", all);
}

// Takes the samples by value because it sorts them; a caller that still needs its order passes a
// copy, one that is done with them moves them in.
std::string LoadReport::Stats(std::vector<std::int64_t> ns, double& median, double& p99) {
    // Must come before the lookup below, where `ns.size() - 1` would wrap round to a huge index on
    // an empty vector.
    if (ns.empty()) {
        median = p99 = 0;
        return "no samples";
    }
    std::sort(ns.begin(), ns.end());
    auto at = [&](double q) {
        // Picks one real sample by rank, without interpolation, and turns it into microseconds. Of
        // 10 sorted samples the median is index 5, the upper of the two middle ones, and the p99
        // is index 9, the largest; below 100 samples the p99 is simply the maximum. The min would
        // keep a `q` of 1 inside the vector.
        return ns[std::min(ns.size() - 1, static_cast<std::size_t>(q * ns.size()))] / 1000.0;
    };
    median = at(0.5);
    p99 = at(0.99);
    std::ostringstream os;
    os.precision(1);
    os << std::fixed << ns.size() << " samples: median " << median << " us, p99 " << p99 << " us";
    return os.str();
}

}  // namespace turfswap::load
