/*
 * Runs the real server binary as a child process and follows it until it ends. The constructor
 * forks it through Launch(), and WaitUp() then polls its status page, launching again on a new
 * port if the child dies early. The methods share pid_, which is positive only while a child is
 * still to be reaped; whichever method reaps it sets -1, so no later call signals or waits for a
 * stale pid.
 */
#include "tests/server/support/ServerProcess.h"

#include "app/load/FreePort.h"
#include "tests/server/support/TestClient.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace turfswap::test {

namespace {
// 200 tries with 25 ms pauses give about 5 seconds plus the time of the requests; relaunches use
// up tries from the same count.
constexpr int kUpTries = 200;
constexpr auto kUpPause = std::chrono::milliseconds(25);
constexpr int kStarts = 3;

}  // namespace

const char* ServerProcess::Secret() {
    return "process-test-secret-process-test-secret-0123";
}

ServerProcess::ServerProcess(std::vector<std::string> settings) : settings_(std::move(settings)) {
    Launch();
}

void ServerProcess::Launch() {
    port_ = load::FreePort();
    std::vector<std::string> args = {TURFSWAP_SERVER,
                                     "--host",
                                     "127.0.0.1",
                                     "--port",
                                     std::to_string(port_),
                                     "--log-level",
                                     "error",
                                     "--db",
                                     (dir_.path() / "server.db").string()};
    args.insert(args.end(), settings_.begin(), settings_.end());
    pid_ = fork();
    if (pid_ == 0) {
        // Set after the fork, so the test's own environment stays as it was.
        setenv("TURFSWAP_TOKEN_SECRET", Secret(), 1);
        std::vector<char*> argv;
        // These point into the strings of `args`, which must not change before execv.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::perror("cannot start turfswap-server");
        // Reached only if execv failed; _exit skips the exit handlers and buffers copied from the
        // test process.
        _exit(127);
    }
}

ServerProcess::~ServerProcess() {
    Stop();
}

bool ServerProcess::WaitUp() {
    int starts = 1;
    for (int i = 0; i < kUpTries; ++i) {
        // The sign test comes first because waitpid(-1) would reap any child of the test.
        if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            // The free port may have been taken by another test's process between its choice
            // and the bind: the server is started again on another one (a start that fails for
            // any other reason fails each time).
            if (starts >= kStarts) return false;
            ++starts;
            Launch();
            continue;
        }
        if (TestClient::Get(port_, "/status").status == 200) return true;
        std::this_thread::sleep_for(kUpPause);
    }
    return false;
}

long ServerProcess::ResidentKb() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void ServerProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool ServerProcess::Ended(int& status) {
    if (pid_ <= 0) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    pid_ = -1;
    // A server ended by a signal has no exit code and is reported as -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return true;
}

void ServerProcess::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace turfswap::test
