// The settings of one load run: how many pairs, how they play, which server
// and where it runs. AddLoadOptions is the one table that turns them into
// command-line options with their defaults and ranges; main fills them, and
// every part of the run reads them.
#pragma once

#include "app/load/CoreList.h"

#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace turfswap::load {

// Client processes at most: one board size (6 to 9) each, so that their
// matchmaking never mixes.
constexpr int kMaxWorkers = 4;
// Server nodes a run starts at most.
constexpr int kMaxNodes = 8;

struct LoadOptions {
    int pairs = 100;
    int moves = 20;
    int active = 1000;
    int intervalMs = 200;
    int seconds = 120;
    CoreList cores{{0}};
    int port = 0;  // 0: a free port chosen by the kernel
    int workers = 2;
    std::string serverPath;  // empty: turfswap-server next to this program
    // The server's relay: "verified" (every move played on the room's board, the server's
    // default), "plain" (moves relayed unchecked) or "both", one after the other in one run.
    std::string relay = "verified";
    int rounds = 1;  // with "both": plain and verified runs taken in turn, this many of each
    // Server nodes started, each on its own port, sharing one PostgreSQL and one Redis.
    int nodes = 1;
    std::string postgres;  // connection string; empty: a throwaway SQLite file (one node only)
    std::string redis;     // HOST:PORT; empty: a throwaway redis-server when nodes > 1

    // What is wrong with a combination of the settings, "" when nothing is.
    std::string Problem() const;
    // The port node `node` listens on: --port and the ports after it, 0 for a free port.
    int PortOf(int node) const { return port == 0 ? 0 : port + node; }
    // The first pair worker `worker` drives, counted over the whole run.
    int FirstPairOf(int worker) const;
    // The node (0 to nodes - 1) the master or the other client of pair `pair` signs in at.
    // Pairs come in blocks of `nodes`: the masters of a block go round the nodes; in even
    // blocks the other client signs in at its master's node, in odd blocks at the next node,
    // so that half of the pairs are sent to another node and every node holds as many of each.
    int NodeOf(int pair, bool master) const;

    // Pairs that worker `worker` drives: the pairs are split evenly.
    int PairsOf(int worker) const;
    // Pairs of worker `worker` that play; the rest stay connected and idle.
    int PlayingPairsOf(int worker) const;
    // Pairs that play in the whole run, the ones whose moves are measured.
    int PlayingPairs() const;
};

// Adds every setting to `app`, with its default and range, bound to `options`.
void AddLoadOptions(CLI::App& app, LoadOptions& options);
// Adds --cores, the cores a started server is pinned to, bound to `cores`.
CLI::Option* AddCoresOption(CLI::App& app, CoreList& cores);

}  // namespace turfswap::load
