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
