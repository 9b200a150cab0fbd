/*
 * Turns the settings of a load run into command-line options and works out from them which worker
 * drives a pair and at which node its clients sign in. The options write straight into the
 * LoadOptions handed in, and number ranges are checked one option at a time while parsing.
 * Conflicts between options are left to Problem, which is to be asked once parsing is over. The
 * split of the pairs is plain arithmetic on the fields, so separate processes with the same
 * settings reach the same split without talking to each other.
 */
#include "app/load/LoadOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace turfswap::load {
namespace {

// Worker `worker`'s share of `total` when it is split evenly between `workers`.
int ShareOf(int total, int worker, int workers) {
    // The share is the distance between two rounded-down boundaries, so the shares add up to
    // exactly `total` whatever the remainder. With 10 pairs and 4 workers the boundaries are 0, 2,
    // 5, 7 and 10, which gives 2, 3, 2 and 3.
    return total * (worker + 1) / workers - total * worker / workers;
}

}  // namespace

int LoadOptions::PairsOf(int worker) const {
    return ShareOf(pairs, worker, workers);
}

int LoadOptions::PlayingPairsOf(int worker) const {
    // The cap matters when `active` exceeds `pairs`: with 1000 active and 100 pairs over 2
    // workers, the share of 500 falls to the 50 pairs the worker has.
    return std::max(0, std::min(ShareOf(active, worker, workers), PairsOf(worker)));
}

int LoadOptions::FirstPairOf(int worker) const {
    // The same rounded boundary that ShareOf subtracts, so the workers' ranges join without gap or
    // overlap. Rounding differently here would leave a pair undriven or give it to two workers.
    return pairs * worker / workers;
}

int LoadOptions::NodeOf(int pair, bool master) const {
    const int home = pair % nodes;
    if (master) return home;
    // The parity of the block number is the shift, and the outer modulo wraps the last node round
    // to the first. With 3 nodes, pair 5 is in block 1 and its master at node 2, so the other
    // client goes to node 0.
    return (home + (pair / nodes) % 2) % nodes;
}

std::string LoadOptions::Problem() const {
    const std::string many = "--nodes " + std::to_string(nodes);
    if (nodes > 1 && postgres.empty())
        return many +
               " needs --postgres CONN: the nodes share one PostgreSQL database (a throwaway SQLite file "
               "serves one node only)";
    if (!redis.empty() && postgres.empty())
        return "--redis needs --postgres CONN: nodes that share a Redis keep their accounts in PostgreSQL";
    // The last node needs `port + nodes - 1`: 8 nodes from port 65530 would reach 65537. Port 0 is
    // exempt because PortOf then gives 0 to the nodes, not a row of ports.
    if (port != 0 && port + nodes - 1 > 65535)
        return many + " from --port " + std::to_string(port) + " reaches past port 65535";
    return "";
}

int LoadOptions::PlayingPairs() const {
    int playing = 0;
    for (int w = 0; w < workers; ++w) playing += PlayingPairsOf(w);
    return playing;
}

void AddLoadOptions(CLI::App& app, LoadOptions& o) {
    // capture_default_str takes the help text's default from the field as it is now, so `o` must
    // hold its defaults before this call. It must also outlive the parsing, which writes through
    // the reference.
    app.add_option("--pairs", o.pairs, "Simulated pairs (two clients each)")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    app.add_option("--moves", o.moves, "Moves each active pair plays")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    app.add_option("--active", o.active, "Pairs that play (the rest stay connected and idle)")
        ->check(CLI::Range(0, 100000))
        ->capture_default_str();
    app.add_option("--interval", o.intervalMs, "Milliseconds between a pair's moves, and between echoes")
        ->check(CLI::Range(0, 60000))
        ->capture_default_str();
    app.add_option("--seconds", o.seconds, "Longest run time")
        ->check(CLI::Range(5, 3600))
        ->capture_default_str();
    app.add_option("--port", o.port,
                   "Port the started server listens on (0: a free port chosen by the kernel)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    AddCoresOption(app, o.cores);
    app.add_option("--workers", o.workers, "Client processes (1 to 4, one board size each)")
        ->check(CLI::Range(1, kMaxWorkers))
        ->capture_default_str();
    app.add_option("--relay", o.relay,
                   "verified: the server plays every move on the room's board; plain: it relays moves "
                   "unchecked; both: a plain run, then a verified one, and the CPU per move of each")
        ->check(CLI::IsMember({"verified", "plain", "both"}))
        ->capture_default_str();
    app.add_option("--rounds", o.rounds,
                   "With --relay both: plain and verified runs taken in turn, this many of each (the "
                   "medians are compared, so that the machine's other work weighs less)")
        ->check(CLI::Range(1, 20))
        ->capture_default_str();
    app.add_option("--nodes", o.nodes,
                   "Server nodes started, each on its own port (--port and the ports after it), "
                   "sharing --postgres and --redis; client pairs spread over them, half of them sent "
                   "from one node to another")
        ->check(CLI::Range(1, kMaxNodes))
        ->capture_default_str();
    app.add_option("--postgres", o.postgres,
                   "PostgreSQL connection string the nodes keep accounts and results in (needed with "
                   "--nodes above 1; without it one node runs on a throwaway SQLite file)");
    app.add_option("--redis", o.redis,
                   "HOST:PORT of the Redis the nodes share [default: with --nodes above 1, a throwaway "
                   "redis-server started on a free port]");
    app.add_option("--server", o.serverPath,
                   "Path of turfswap-server [default: the one next to this program]");
}

CLI::Option* AddCoresOption(CLI::App& app, CoreList& cores) {
    // A CLI11 validator reports success with an empty string and failure with the message for the
    // user, so only the error is kept here and the parsed list is dropped.
    const CLI::Validator coreList(
        [](std::string& text) {
            std::string error;
            return CoreList::Parse(text, CoreList::MachineCores(), error) ? std::string() : error;
        },
        "LIST");
    return app
        .add_option_function<std::string>(
            "--cores",
            [&cores](const std::string& text) {
                std::string error;
                // The dereference relies on the check attached below: CLI11 runs it before this
                // callback, so a text that fails to parse does not get here.
                cores = *CoreList::Parse(text, CoreList::MachineCores(), error);
            },
            "CPU cores the started server is pinned to, like 0, 0-3 or 2,5, split between the nodes (this "
            "program takes the others)")
        ->check(coreList)
        ->default_str(cores.Text());
}

}  // namespace turfswap::load
