#include "app/load/LoadRun.h"

#include "app/load/EchoDriver.h"
#include "app/load/LoadReport.h"
#include "app/load/LocalServer.h"
#include "app/load/Watchdog.h"
#include "app/load/WorkerPool.h"
#include "server/Server.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

namespace turfswap::load {
namespace {

constexpr auto kSettle = std::chrono::seconds(2);  // before reading the server's memory, before the play

// Thousands of connections need as many descriptors as the system allows.
void RaiseFileLimit() {
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

LoadRun::LoadRun(LoadOptions options) : o_(std::move(options)) {
    if (o_.serverPath.empty()) o_.serverPath = LocalServer::NextToThisProgram();
    o_.workers = std::clamp(o_.workers, 1, kMaxWorkers);
    o_.active = std::min(o_.active, o_.pairs);
}

int LoadRun::Run() {
    RaiseFileLimit();
    double plain = 0, verified = 0;
    if (o_.relay == "plain") return RunWith(false, plain);
    if (o_.relay == "verified") return RunWith(true, verified);
    std::vector<double> plains, verifieds;
    for (int round = 1; round <= o_.rounds; ++round) {
        std::cout << "relay: plain, round " << round << std::endl;
        if (const int code = RunWith(false, plain)) return code;
        std::cout << "relay: verified, round " << round << std::endl;
        if (const int code = RunWith(true, verified)) return code;
        plains.push_back(plain);
        verifieds.push_back(verified);
    }
    LoadReport::Compared(Median(plains), Median(verifieds));
    return 0;
}

int LoadRun::RunWith(bool verified, double& cpuPerMove) {
    auto dir = std::filesystem::temp_directory_path() / ("turfswap-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    LocalServer server(o_.serverPath, o_.port, dir.string(), o_.cores, verified);
    const bool started = server.Start();
    o_.cores.Others(CoreList::MachineCores()).PinThisProcess();

    WorkerPool workers;
    // The whole run is bounded: past the deadline everything is stopped.
    Watchdog watchdog(o_.seconds, [&] {
        workers.Kill();
        server.Kill();
        std::filesystem::remove_all(dir);
    });
    auto finish = [&](int code) {
        watchdog.End();
        workers.Stop();
        server.Stop();
        std::filesystem::remove_all(dir);
        return code;
    };

    if (!started || !server.WaitUp()) {
        std::cerr << "turfswap-load: the server at " << o_.serverPath << " did not come up\n";
        return finish(1);
    }
    if (!workers.Start(o_, server.Port())) return finish(1);

    const long clients = 2L * o_.pairs;
    LoadReport::Started(server.Pid(), o_.cores, server.Port(), o_.pairs, o_.workers);
    double s = 0;
    long n = workers.Step(Channel::kLogin, s);
    if (n != clients) return finish(1);
    LoadReport::Logins(n, s);
    n = workers.Step(Channel::kToken, s);
    if (n != clients) return finish(1);
    LoadReport::Tokens(n, s);

    long before = server.MemoryKb();
    n = workers.Step(Channel::kConnect, s);
    if (n != clients) return finish(1);
    std::this_thread::sleep_for(kSettle);
    LoadReport::Connected(n, s, before, server.MemoryKb());

    n = workers.Step(Channel::kMatch, s);
    if (n != o_.pairs) return finish(1);
    LoadReport::Matched(n, s);

    // The echo has as many clients as the relay has carrying moves: the two
    // of each playing pair (idle pairs only hold their connections open).
    // Comparing the relays, the server's CPU is the relay's alone: no echo runs beside it.
    EchoDriver echo(server.Port(), o_.intervalMs, o_.relay == "both" ? 0 : 2 * o_.PlayingPairs());
    std::this_thread::sleep_for(kSettle);
    echo.running = true;
    double cpuBefore = server.CpuSeconds();
    const double netBefore = server.ThreadCpuSeconds(server::Server::kNetThread);
    n = workers.Step(Channel::kPlay, s);
    double cpu = server.CpuSeconds() - cpuBefore;
    const double net = server.ThreadCpuSeconds(server::Server::kNetThread) - netBefore;
    echo.running = false;
    if (n < 0) return finish(1);
    LoadReport::Played(n, o_.moves, s, o_.intervalMs, o_.pairs - n, cpu,
                       static_cast<int>(o_.cores.Cores().size()));
    const std::vector<std::int64_t> relayed = workers.Samples();
    cpuPerMove = relayed.empty() ? 0.0 : net / static_cast<double>(relayed.size());
    LoadReport::PerMove(relayed.size(), cpu, net);
    LoadReport::Latency(relayed, echo.rtt.Copy(), echo.Clients());
    return finish(0);
}

}  // namespace turfswap::load
