// turfswap-load: measures a turfswap-server started on the spot under
// simulated pairs of players. This is a measurement, not a test.
#include "app/load/LoadOptions.h"
#include "app/load/LoadRun.h"

#include <CLI/CLI.hpp>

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
        "at the latest. This is a measurement, not a test.");
    turfswap::load::LoadOptions options;
    turfswap::load::AddLoadOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Usage errors end with status 2, as in the other tools.
        return app.exit(e) == 0 ? 0 : 2;
    }
    return turfswap::load::LoadRun(options).Run();
}
