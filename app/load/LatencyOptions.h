// The settings of a move latency run (turfswap-load latency): how many pairs
// of each kind, how they play, and the server, started here or already
// running on this machine. AddLatencyOptions is the one table that turns
// them into command-line options with their defaults and ranges.
#pragma once

#include "app/load/CoreList.h"

#include <string>

namespace CLI {
class App;
}

namespace turfswap::load {

struct LatencyOptions {
    int pairs = 20;  // pairs on a board, and as many in plain rooms
    int moves = 40;
    int size = 9;
    int intervalMs = 50;
    int seconds = 120;
    CoreList cores{{0}};
    int port = 0;            // 0: a free port chosen by the kernel
    std::string serverPath;  // empty: turfswap-server next to this program
    std::string address;     // a running server on this machine; empty: start one
};

// Adds every setting to `app`, with its default and range, bound to `options`.
void AddLatencyOptions(CLI::App& app, LatencyOptions& options);

// True when `host` names this machine (127.0.0.0/8, localhost, ::1).
bool IsLoopback(const std::string& host);

}  // namespace turfswap::load
