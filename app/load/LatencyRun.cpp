/*
 * Carries out one latency run and turns its outcome into the exit code. It starts a server here or
 * probes the one given by address, then LatencyPairs signs in and plays while a watchdog limits
 * the time. The pairs are gone before the watchdog ends and the server is stopped, and the
 * temporary directory is removed last.
 */
#include "app/load/LatencyRun.h"

#include "app/load/LatencyPairs.h"
#include "app/load/LoadReport.h"
#include "app/load/LocalServer.h"
#include "app/load/Watchdog.h"
#include "app/paths/DataFiles.h"
#include "app/paths/GamePaths.h"
#include "platform/net/ServerAddress.h"
#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"
#include "rules/TileFormats.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

namespace turfswap::load {
namespace {

constexpr auto kAnswerWait = std::chrono::seconds(5);  // for a server given by address

}  // namespace

LatencyRun::LatencyRun(LatencyOptions options) : o_(std::move(options)) {
    if (o_.serverPath.empty()) o_.serverPath = LocalServer::NextToThisProgram();
}

int LatencyRun::Run() {
    // Four connections for each of --pairs (a board pair and a plain one): as many descriptors as the
    // system allows.
    rlimit files{};
    // Raising the soft limit to the hard one needs no privilege. It is done before the server
    // starts because a child process inherits the limits.
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    TileFormats layouts;
    const auto layoutFile = GamePaths::Resolve("", "").assets / "layouts" / "start_layouts.txt";
    if (!LoadStartLayouts(layoutFile, layouts)) {
        std::cerr << "turfswap-load latency: cannot read the start layouts " << layoutFile.string() << "\n";
        return 1;
    }

    // The process id keeps runs going on at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("turfswap-latency-" + std::to_string(getpid()));
    std::unique_ptr<LocalServer> server;
    std::string host = Endpoints::kDefaultHost;
    std::uint16_t port = 0;
    if (o_.address.empty()) {
        std::filesystem::create_directories(dir);
        server = std::make_unique<LocalServer>(o_.serverPath, o_.port, dir.string(), o_.cores);
        const bool started = server->Start();
        // Pins this process before the pairs create their threads, which inherit the mask. With
        // the server on core 0 of a four-core machine, the clients get 1-3. If the server has
        // every core, the rest is empty, the system refuses, and the run goes on unpinned because
        // the result is not checked.
        o_.cores.Others(CoreList::MachineCores()).PinThisProcess();
        if (!started || !server->WaitUp()) {
            std::cerr << "turfswap-load latency: the server at " << o_.serverPath << " did not come up\n";
            std::filesystem::remove_all(dir);
            return 1;
        }
        port = server->Port();
    } else {
        const auto address = ServerAddress::Read(o_.address);  // checked with the options
        host = address->host;
        port = address->port;
        NetLoop probe(1);
        const auto until = Clock::now() + kAnswerWait;
        // The last argument tells the probe when to give up; without it a silent address could
        // hold the run, as the watchdog is not running yet.
        if (LocalServer::Probe(probe, host, port, [&] { return Clock::now() >= until; }) !=
            BackendWire::kOk) {
            std::cerr << "turfswap-load latency: no turfswap-server answers at " << address->Text() << "\n";
            return 1;
        }
    }

    // The whole run is bounded: past the deadline everything is stopped.
    Watchdog watchdog(o_.seconds, [&] {
        if (server) server->Kill();
        std::filesystem::remove_all(dir);
    });

    // Stays 1 unless Prepare and Play both succeed and the checks pass, so an early failure needs
    // no code of its own.
    int code = 1;
    {
        if (server)
            std::printf("server pid %d pinned to %s %s, port %u, every move verified on the room's board\n",
                        static_cast<int>(server->Pid()), o_.cores.Cores().size() == 1 ? "core" : "cores",
                        o_.cores.Text().c_str(), port);
        else
            std::printf("server at %s:%u, started elsewhere\n", host.c_str(), port);
        std::printf(
            "%d pairs on %d x %d boards and %d in plain rooms, at most %d moves each, a move %d ms "
            "after its turn begins\n",
            o_.pairs, o_.size, o_.size, o_.pairs, o_.moves, o_.intervalMs);
        // Shows the settings before the long wait even when the output goes to a pipe or file,
        // where stdout is buffered in full.
        std::fflush(stdout);
        // Lives only in this block, so its connections close while the server is still up and the
        // watchdog still covers the closing.
        LatencyPairs pairs(o_, host, port, layouts);
        const auto t0 = Clock::now();
        LatencyPairs::Result result;
        if (pairs.Prepare()) {
            std::printf("signed in and paired: %d clients in %d rooms in %.2f s\n", 4 * o_.pairs,
                        2 * o_.pairs, std::chrono::duration<double>(Clock::now() - t0).count());
            if (pairs.Play(result)) {
                LoadReport::MoveLatency(result.boardNs, result.plainNs);
                LoadReport::Boards(result.agreeing, result.boardPairs, result.faults);
                // Faults include those of plain rooms, so one changed relay message fails the run
                // even when all boards agree.
                code = result.faults.empty() && result.agreeing == result.boardPairs ? 0 : 1;
            }
        }
    }
    watchdog.End();
    if (server) server->Stop();
    std::filesystem::remove_all(dir);
    return code;
}

}  // namespace turfswap::load
