/*
 * Drives a load run from start to cleanup: it settles the Redis, picks the relay modes, and for
 * each mode starts fresh servers and worker processes and leads them through login, tokens,
 * connecting, matching and play. The steps build on each other, so a step that comes back short
 * ends the run with status 1. Servers, workers and directory belong to one pass of RunWith, while
 * a Redis started here is kept for the later passes. A watchdog bounds a pass from the first
 * server's start onward, and cleanup must call it off before stopping anything.
 */
#include "app/load/LoadRun.h"

#include "app/load/EchoDriver.h"
#include "app/load/LoadReport.h"
#include "app/load/LocalServer.h"
#include "app/load/RelayWorker.h"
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
    // Raises the soft limit to the hard one, which needs no privilege. Child processes inherit it,
    // so this has to happen before servers and workers are started.
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
}

// Needs at least one value; --rounds starts at 1, so both lists have one. An even count averages
// the middle two, so 3.0 and 5.0 give 4.0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

LoadRun::LoadRun(LoadOptions options) : o_(std::move(options)) {
    if (o_.serverPath.empty()) o_.serverPath = LocalServer::NextToThisProgram();
    o_.workers = std::clamp(o_.workers, 1, kMaxWorkers);
    // With 100 pairs and the default of 1000 active, this becomes 100, so that later counts of
    // playing and idle pairs are within the real number.
    o_.active = std::min(o_.active, o_.pairs);
}

int LoadRun::Run() {
    RaiseFileLimit();
    // The address is stored in the options, so RunWith hands a Redis started here to the servers
    // just like one the user named. One instance serves all rounds.
    if (o_.nodes > 1 && o_.redis.empty()) {
        redis_ = std::make_unique<LocalRedis>();
        std::string error;
        if (!redis_->Start(error)) {
            std::cerr << "turfswap-load: " << error << "\n";
            return 1;
        }
        o_.redis = redis_->Address();
    }
    double plain = 0, verified = 0;
    // A single mode has nothing to compare, so the CPU figure is dropped; RunWith has already
    // printed it.
    if (o_.relay == "plain") return RunWith(false, plain);
    if (o_.relay == "verified") return RunWith(true, verified);
    std::vector<double> plains, verifieds;
    // The first failing pass ends the rounds with its own status, and no comparison is printed
    // from the part already done.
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

// One full pass; `cpuPerMove` is written only once the play has succeeded, so it must not be read
// after a nonzero status.
int LoadRun::RunWith(bool verified, double& cpuPerMove) {
    // The process id keeps tools running at the same time apart. A later round uses the same path
    // again, which works because `finish` has removed the directory by then.
    auto dir = std::filesystem::temp_directory_path() / ("turfswap-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The nodes share the token secret, the database and the Redis, under a key prefix of this start.
    const std::string secret = LocalServer::NewSecret();
    // The counter goes up with each pass, so in the second pass of process 4242 the prefix is
    // turfswap-load-4242-2: and its servers do not meet the keys that the first pass left in the
    // same Redis.
    const std::string prefix =
        "turfswap-load-" + std::to_string(getpid()) + "-" + std::to_string(++serverStarts_) + ":";
    const std::vector<CoreList> shares = o_.cores.Split(o_.nodes);
    std::vector<std::unique_ptr<LocalServer>> servers;
    for (int node = 0; node < o_.nodes; ++node) {
        auto server = std::make_unique<LocalServer>(o_.serverPath, o_.PortOf(node), dir.string(),
                                                    shares[static_cast<std::size_t>(node)], verified);
        server->secret = secret;
        // This assigns the whole list while the Redis arguments are appended after it; in the
        // other order they would be lost.
        if (!o_.postgres.empty()) server->extraArgs = {"--postgres", o_.postgres};
        if (!o_.redis.empty())
            server->extraArgs.insert(server->extraArgs.end(),
                                     {"--redis", o_.redis, "--redis-prefix", prefix});
        servers.push_back(std::move(server));
    }
    // The first node makes the database's tables; the others start once it is up, so that
    // they do not race it on an empty database.
    bool started = servers[0]->Start();
    // Workers and echo are created after this, so they inherit the pinning and keep their load off
    // the servers' cores.
    o_.cores.Others(CoreList::MachineCores()).PinThisProcess();

    WorkerPool workers;
    // The whole run is bounded: past the deadline everything is stopped.
    Watchdog watchdog(o_.seconds, [&] {
        // The processes are killed before the directory they may still be using is removed. A
        // Redis given by the user is left alone.
        workers.Kill();
        for (auto& server : servers) server->Kill();
        if (redis_) redis_->Kill();
        std::filesystem::remove_all(dir);
    });
    // The way out for every return from here on. The watchdog ends first, so that the deadline
    // cannot strike during an orderly stop; then the clients go before their servers, and the
    // files last. The Redis keeps running, since another round may follow.
    auto finish = [&](int code) {
        watchdog.End();
        workers.Stop();
        for (auto& server : servers) server->Stop();
        std::filesystem::remove_all(dir);
        return code;
    };

    // The first pass waits for node 0 alone. At node 1 all the others are started together, and
    // are then waited for in turn, so their start-up times overlap.
    for (std::size_t node = 0; node < servers.size() && started; ++node) {
        if (node == 1)
            for (std::size_t other = 1; other < servers.size(); ++other)
                started = servers[other]->Start() && started;
        // `started` is tested again because starting the other nodes just above may have cleared
        // it.
        if (started && !servers[node]->WaitUp()) {
            started = false;
            if (servers.size() > 1) std::cerr << "turfswap-load: node " << node + 1 << " did not come up\n";
        }
    }
    if (!started) {
        std::cerr << "turfswap-load: the server at " << o_.serverPath << " did not come up\n";
        return finish(1);
    }
    // Read only now that the servers are up: with port 0 the real number is known only after the
    // start.
    std::vector<std::uint16_t> ports;
    for (auto& server : servers) ports.push_back(server->Port());
    if (!workers.Start(o_, ports)) return finish(1);

    // What each node holds: the clients that sign in at it and the rooms of the pairs whose master it has.
    std::vector<LoadReport::Node> nodes(servers.size());
    for (std::size_t node = 0; node < servers.size(); ++node) {
        nodes[node].pid = servers[node]->Pid();
        nodes[node].port = servers[node]->Port();
        nodes[node].cores = shares[node];
    }
    // Counts come from the placement rule and are not measured. With 4 pairs on 2 nodes, pairs 2
    // and 3 cross over, and each node still gets 4 clients and 2 rooms.
    for (int pair = 0; pair < o_.pairs; ++pair) {
        ++nodes[static_cast<std::size_t>(o_.NodeOf(pair, true))].clients;
        ++nodes[static_cast<std::size_t>(o_.NodeOf(pair, false))].clients;
        ++nodes[static_cast<std::size_t>(o_.NodeOf(pair, true))].pairs;
    }
    auto memoryKb = [&] {
        long kb = 0;
        for (auto& server : servers) kb += server->MemoryKb();
        return kb;
    };
    // An empty name asks for the CPU time of the whole server processes, any other for that thread
    // alone, summed over the nodes.
    auto cpuSeconds = [&](const std::string& thread) {
        double seconds = 0;
        for (auto& server : servers)
            seconds += thread.empty() ? server->CpuSeconds() : server->ThreadCpuSeconds(thread);
        return seconds;
    };

    const long clients = 2L * o_.pairs;
    if (servers.size() == 1)
        LoadReport::Started(servers[0]->Pid(), o_.cores, servers[0]->Port(), o_.pairs, o_.workers,
                            o_.postgres.empty() ? "SQLite" : "PostgreSQL");
    else
        LoadReport::StartedNodes(nodes, o_.redis, redis_ != nullptr, o_.pairs, o_.workers);
    double s = 0;
    long n = workers.Step(Channel::kLogin, s);
    // Both clients of every pair must succeed, since a missing one would leave a partner that
    // cannot be matched.
    if (n != clients) return finish(1);
    LoadReport::Logins(n, s, o_.postgres.empty() ? "SQLite" : "PostgreSQL");
    // `s` is overwritten by the next step, and the login time is needed again in the node report.
    const double loginSeconds = s;
    n = workers.Step(Channel::kToken, s);
    if (n != clients) return finish(1);
    LoadReport::Tokens(n, s);

    // Taken after logins and tokens, so that their memory is not charged to the idle connections.
    // The pause below is not part of `s`, which the step has already set.
    long before = memoryKb();
    n = workers.Step(Channel::kConnect, s);
    if (n != clients) return finish(1);
    std::this_thread::sleep_for(kSettle);
    LoadReport::Connected(n, s, before, memoryKb());

    n = workers.Step(Channel::kMatch, s);
    if (n != o_.pairs) return finish(1);
    LoadReport::Matched(n, s, o_.nodes > 1);

    // The echo has as many clients as the relay has carrying moves: the two
    // of each playing pair (idle pairs only hold their connections open).
    // Comparing the relays, the server's CPU is the relay's alone: no echo runs beside it.
    EchoDriver echo(servers[0]->Port(), o_.intervalMs, o_.relay == "both" ? 0 : 2 * o_.PlayingPairs());
    std::this_thread::sleep_for(kSettle);
    echo.running = true;
    // CPU counters only grow, so the play's share is a difference. The baseline is read after the
    // pause, to keep the set-up work out of it.
    double cpuBefore = cpuSeconds("");
    const double netBefore = cpuSeconds(server::Server::kNetThread);
    n = workers.Step(Channel::kPlay, s);
    double cpu = cpuSeconds("") - cpuBefore;
    const double net = cpuSeconds(server::Server::kNetThread) - netBefore;
    echo.running = false;
    // Unlike the earlier steps, only a negative count is a failure here; pairs beyond `n` are
    // reported as idle.
    if (n < 0) return finish(1);
    LoadReport::Played(n, o_.moves, s, o_.intervalMs, o_.pairs - n, cpu,
                       static_cast<int>(o_.cores.Cores().size()));
    // Two buckets per node: moves of pairs with both clients at the room's node, and of pairs
    // whose second client came from another.
    const auto buckets = workers.Samples(2 * o_.nodes);
    std::vector<std::int64_t> relayed;
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        nodes[node].ownNs =
            buckets[static_cast<std::size_t>(RelayWorker::Bucket(static_cast<int>(node), false))];
        nodes[node].acrossNs =
            buckets[static_cast<std::size_t>(RelayWorker::Bucket(static_cast<int>(node), true))];
        for (const auto* kind : {&nodes[node].ownNs, &nodes[node].acrossNs})
            relayed.insert(relayed.end(), kind->begin(), kind->end());
    }
    // Uses the network thread's time, not the whole process: 0.5 s over 100000 samples gives
    // 0.000005 s, which Compared prints as 5.0 us.
    cpuPerMove = relayed.empty() ? 0.0 : net / static_cast<double>(relayed.size());
    LoadReport::PerMove(relayed.size(), cpu, net);
    LoadReport::Latency(relayed, echo.rtt.Copy(), echo.Clients());
    if (o_.nodes > 1) LoadReport::Nodes(nodes, loginSeconds);
    return finish(0);
}

}  // namespace turfswap::load
