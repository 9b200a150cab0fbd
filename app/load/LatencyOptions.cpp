/*
 * Binds each setting of a latency run to a command-line option and lets CLI11 refuse bad values
 * while parsing, so the run itself starts from checked settings. The options write straight into
 * the given struct, which must therefore outlive the parse. Its values at the time of the call
 * become the defaults shown in the help.
 */
#include "app/load/LatencyOptions.h"

#include "app/load/LoadOptions.h"
#include "platform/net/ServerAddress.h"
#include "server/RoomBoard.h"

#include <arpa/inet.h>
#include <CLI/CLI.hpp>

namespace turfswap::load {
namespace {

// A room keeps every move of its match in its event cache, which the server
// holds to 2048 by default.
constexpr int kMostMoves = 2000;
// Each pair here stands for a board pair and a plain one, so the limit means 4000 clients.
constexpr int kMostPairs = 1000;

}  // namespace

// Compares text and resolves no names: another host name gives false even if it leads to this
// machine.
bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

void AddLatencyOptions(CLI::App& app, LatencyOptions& o) {
    app.add_option("--pairs", o.pairs,
                   "Pairs that play on the room's board, and as many that play in plain rooms beside them")
        ->check(CLI::Range(1, kMostPairs))
        ->capture_default_str();
    app.add_option("--moves", o.moves,
                   "Moves each pair plays at most (a board pair stops when its match is won)")
        ->check(CLI::Range(1, kMostMoves))
        ->capture_default_str();
    app.add_option("--size", o.size, "Board size of the board rooms")
        ->check(CLI::Range(server::RoomBoard::kMinSize, server::RoomBoard::kMaxSize))
        ->capture_default_str();
    app.add_option("--interval", o.intervalMs,
                   "Milliseconds from a turn's start to its move, as a player would think")
        ->check(CLI::Range(0, 60000))
        ->capture_default_str();
    app.add_option("--seconds", o.seconds, "Longest run time")
        ->check(CLI::Range(5, 3600))
        ->capture_default_str();
    // A CLI11 validator returns an empty string to accept the value; any other text is the error
    // shown to the user.
    const CLI::Validator loopback(
        [](std::string& text) {
            std::string error;
            const auto address = ServerAddress::Read(text, &error);
            if (!address) return error.empty() ? std::string("not an address: ") + text : error;
            if (!IsLoopback(address->host))
                return "the measurement reaches only a server on this machine (127.0.0.1, localhost or ::1), "
                       "not " +
                       address->host;
            return std::string();
        },
        "HOST:PORT");
    auto* address =
        app.add_option("--address", o.address,
                       "A turfswap-server already running on this machine, instead of one started "
                       "here; its login limits must allow 4 x --pairs new accounts")
            ->check(loopback);
    // This option, the cores and the server path describe a server started here, so combining one
    // of them with --address is a parse error.
    app.add_option("--port", o.port,
                   "Port the started server listens on (0: a free port chosen by the kernel)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str()
        ->excludes(address);
    AddCoresOption(app, o.cores)->excludes(address);
    app.add_option("--server", o.serverPath,
                   "Path of turfswap-server [default: the one next to this program]")
        ->excludes(address);
}

}  // namespace turfswap::load
