// turfswap-load: measures a turfswap-server started on the spot under
// simulated pairs of players. This is a measurement, not a test.
#include "app/load/LatencyOptions.h"
#include "app/load/LatencyRun.h"
#include "app/load/LoadOptions.h"
#include "app/load/LoadRun.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

// One parser serves two runs: the plain command line is the load run, and the "latency" subcommand
// is the latency run with options of its own. The exit status is 2 for a command line that cannot
// be used, 0 after help, and otherwise whatever the chosen run returns.
int main(int argc, char** argv) {
    CLI::App app{"Load-test a turfswap-server on 127.0.0.1 with simulated pairs"};
    app.footer(
        "\nStarts turfswap-server (next to this program unless --server is given) on\n"
        "--port of 127.0.0.1 with a throwaway SQLite file, pinned to --cores. P pairs\n"
        "log in, all connect at once, matchmake (the first of each pair creates a room,\n"
        "the second joins at random by board size) and --active of them play M moves\n"
        "through the turn manager. Prints logins per second, server memory per idle\n"
        "client, and the move relay latency beside a bare WebSocket echo measured in\n"
        "the same run with two clients per playing pair. The run stops after --seconds\n"
        "at the latest.\n"
        "\n"
        "With --nodes N it starts N turfswap-server nodes, each on its own port and its\n"
        "share of --cores, sharing the PostgreSQL of --postgres (needed: the nodes keep\n"
        "their accounts there) and the Redis of --redis (a throwaway redis-server on a\n"
        "free port when none is given). Pair k's first client signs in at node k mod N;\n"
        "its second at the same node in every other block of N pairs and at the next\n"
        "node in the rest, and joins the room by name: a node that does not hold the\n"
        "room sends it on with a redirect, which it follows. The report adds, per node\n"
        "and over all nodes, the clients, the pairs held, the logins per second, and the\n"
        "move relay latency of pairs on one node beside pairs sent across two.\n"
        "This is a measurement, not a test.");
    // This must outlive the parse below: the parser fills it there, and it is read only
    // afterwards.
    turfswap::load::LoadOptions options;
    turfswap::load::AddLoadOptions(app, options);
    CLI::App* latency = app.add_subcommand(
        "latency", "Time a move from one client's board to the other's, beside the bare relay");
    latency->footer(
        "\nStarts turfswap-server on 127.0.0.1 with a throwaway SQLite file (or reaches one\n"
        "already running on this machine, --address), every move verified on the room's\n"
        "board. --pairs pairs play a match in two-player rooms with a board size; each\n"
        "client sets up its own board from the room's name as the game does, the mover\n"
        "makes an accepted swap on its board and sends it, and the opponent makes the\n"
        "same move on its own board: one sample runs from just before the mover's move to\n"
        "the end of the opponent's. As many pairs play at the same time in plain rooms\n"
        "without a board size, sending the same five bytes: the bare relay, timed from\n"
        "the send to the receipt. Prints the median and p99 of both and their ratios, and\n"
        "whether both boards of every pair are alike at the end (exit status 1 when not).\n"
        "This is a measurement, not a test.");
    // The subcommand has its own options object, so the values of the two runs never mix. It is
    // registered before the parse for the same reason as the load options.
    turfswap::load::LatencyOptions latencyOptions;
    turfswap::load::AddLatencyOptions(*latency, latencyOptions);
    try {
        // CLI11 reports a request for help by throwing as well. Its exit prints the help or the
        // error and returns 0 for help alone, so folding every other code into 2 keeps help a
        // success.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Usage errors end with status 2, as in the other tools.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // This comes before the check of the load options, which therefore does not apply to a latency
    // run.
    if (latency->parsed()) return turfswap::load::LatencyRun(latencyOptions).Run();
    // The parser has accepted each option by now, and this check sees them all together. An empty
    // text means that the run can go ahead; otherwise the text is printed and nothing is started.
    if (const std::string problem = options.Problem(); !problem.empty()) {
        std::cerr << "turfswap-load: " << problem << "\n";
        return 2;
    }
    // The run is a temporary that lives until the end of this statement, so its destructor has
    // finished before main returns the status.
    return turfswap::load::LoadRun(options).Run();
}
