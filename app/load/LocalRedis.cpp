/*
 * Runs a redis-server child process for the length of a load run. Start picks a port, forks and
 * execs, then alternates between looking for the child's end and trying a connection until one of
 * them settles the matter. The state behind it all is pid_: above zero it names a child not yet
 * reaped, and at -1 Stop and Kill do nothing.
 */
#include "app/load/LocalRedis.h"

#include "app/load/FreePort.h"
#include "protocol/Endpoints.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace turfswap::load {
namespace {

// 100 tries with 50 ms between them give the server about five seconds to come up.
constexpr int kUpTries = 100;
constexpr auto kUpPause = std::chrono::milliseconds(50);

// True when something takes connections on 127.0.0.1:`port`.
bool Accepts(std::uint16_t port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

}  // namespace

bool LocalRedis::Start(std::string& error) {
    port_ = FreePort();
    std::vector<std::string> args = {
        "redis-server", "--port", std::to_string(port_), "--bind",  Endpoints::kDefaultHost, "--save", "",
        "--appendonly", "no",     "--loglevel",          "warning", "--maxclients",          "10000"};
    pid_ = fork();
    if (pid_ == 0) {
        // Its log is its own business: the run's output is the report.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        std::perror("turfswap-load: cannot start redis-server (Debian package redis-server)");
        // Reached only when execvp failed; _exit leaves without running the exit handlers the
        // child inherited from the load tool.
        _exit(127);
    }
    if (pid_ < 0) {
        error = "cannot start redis-server";
        return false;
    }
    for (int i = 0; i < kUpTries; ++i) {
        // Checked before the port, so that another process answering there is not taken for a
        // child that has ended. The call also reaps the child, so pid_ is cleared to keep Stop
        // from signalling a stale id.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            error = "redis-server ended at once (is the Debian package redis-server installed?)";
            return false;
        }
        if (Accepts(port_)) return true;
        std::this_thread::sleep_for(kUpPause);
    }
    error = "redis-server did not take connections on " + Address();
    Stop();
    return false;
}

std::string LocalRedis::Address() const {
    return std::string(Endpoints::kDefaultHost) + ":" + std::to_string(port_);
}

void LocalRedis::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void LocalRedis::Kill() const {
    if (pid_ > 0) kill(pid_, SIGKILL);
}

}  // namespace turfswap::load
