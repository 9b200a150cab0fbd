/*
 * Starts a turfswap-server child process with settings for a load run, waits until it answers, and
 * measures it through /proc. Start must come before WaitUp, which sends one probe after another
 * and stops early when the child has ended. The measuring methods and both ways of ending the
 * child all go by pid_, which is -1 whenever no child is waiting to be reaped.
 */
#include "app/load/LocalServer.h"

#include "app/load/FreePort.h"
#include "app/load/LoadClock.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/NetLoop.h"
#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace turfswap::load {
namespace {

// 200 tries with 50 ms between them make ten seconds of pauses, to which the time of the probes
// themselves is added.
constexpr int kUpTries = 200;
constexpr auto kUpPause = std::chrono::milliseconds(50);

}  // namespace

// When the link cannot be read the folder is empty and the result is the bare file name, which
// execv looks for in the working directory, not on the PATH.
std::string LocalServer::NextToThisProgram() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "turfswap-server").string();
}

// Port 0 is settled here rather than in Start, so Port() already gives the final number before the
// server runs.
LocalServer::LocalServer(std::string path, int port, std::string dir, CoreList cores, bool verified)
    : path_(std::move(path)),
      port_(port == 0 ? FreePort() : static_cast<std::uint16_t>(port)),
      dir_(std::move(dir)),
      cores_(std::move(cores)),
      verified_(verified) {}

std::string LocalServer::NewSecret() {
    std::string secret;
    std::random_device rd;
    for (int i = 0; i < 48; ++i) secret += "0123456789abcdef"[rd() % 16];
    return secret;
}

bool LocalServer::Start() {
    // A secret set beforehand is kept; a fresh one stays in the public field, so a later Start of
    // this object uses the same one.
    if (secret.empty()) secret = NewSecret();
    // Every simulated player comes from 127.0.0.1: the limits per address are lifted.
    std::vector<std::string> args = {path_,
                                     "--host",
                                     Endpoints::kDefaultHost,
                                     "--port",
                                     std::to_string(port_),
                                     "--db",
                                     dir_ + "/load.db",
                                     "--echo",
                                     "1",
                                     "--log-level",
                                     "warn",
                                     "--max-clients",
                                     "1000000",
                                     "--idle-timeout",
                                     "300",
                                     "--login-burst",
                                     "100",
                                     "--max-per-address",
                                     "1000000",
                                     "--address-login-burst",
                                     "1000000",
                                     "--create-burst",
                                     "1000000",
                                     "--verify-moves",
                                     verified_ ? "1" : "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = fork();
    if (pid_ == 0) {
        setenv("TURFSWAP_TOKEN_SECRET", secret.c_str(), 1);  // kept off the command line
        // Done between fork and exec, so that it acts on the child and not on the load tool.
        cores_.PinThisProcess();
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::perror("turfswap-load: cannot start the server");
        _exit(127);
    }
    // True says only that the fork worked. When execv fails, the child ends with 127 and WaitUp is
    // the one to notice.
    return pid_ > 0;
}

int LocalServer::Probe(NetLoop& loop, const std::string& host, std::uint16_t port,
                       const std::function<bool()>& giveUp) {
    auto status = std::make_shared<std::atomic<int>>(-1);  // the answer may come after we gave up
    HttpConnection::Create(loop, host, port)
        ->Post(std::string(Endpoints::kApi) + BackendWire::Call::kGetTitleData, "{}", "",
               [status](int s, std::string) { *status = s; });
    bool gaveUp = false;
    // The status is looked at first, so an answer that has come wins over giveUp, which is asked
    // again on each round of the wait.
    WaitUntil([&] { return status->load() >= 0 || (gaveUp = giveUp()); });
    return gaveUp ? -1 : status->load();
}

bool LocalServer::WaitUp() {
    NetLoop probe(1);
    // A server that ended cannot come up; whatever else holds the port is
    // not ours, and may never answer.
    auto ended = [this] {
        // With WNOHANG waitpid gives 0 while the child runs and its id once it has ended. That
        // reaps the child, hence the reset of pid_.
        if (waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
        pid_ = -1;
        return true;
    };
    for (int i = 0; i < kUpTries; ++i) {
        const int status = Probe(probe, Endpoints::kDefaultHost, port_, ended);
        // Below zero means the child has ended. A status of 0 or an error status only means not
        // yet, and leads to another try.
        if (status < 0) return false;
        if (status == BackendWire::kOk) return true;
        std::this_thread::sleep_for(kUpPause);
    }
    return false;
}

void LocalServer::Stop() {
    // The guard matters beyond saving a call: kill with -1 would signal every process this user
    // may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void LocalServer::Kill() const {
    if (pid_ > 0) kill(pid_, SIGKILL);
}

long LocalServer::MemoryKb() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    // A line such as "VmRSS:   5120 kB" loses its six-character label, and stol skips the blanks
    // and stops at the unit, giving 5120.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

namespace {
// The user and system seconds in a /proc stat file of a process or a thread.
double StatSeconds(const std::string& statFile) {
    std::ifstream in(statFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return 0;
    // The name in parentheses may hold blanks and parentheses of its own, so the fields are split
    // only after the last one. Skipping two characters lands on field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    // Both values are in clock ticks: at 100 ticks a second, 250 user and 50 system ticks give 3
    // seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
}  // namespace

double LocalServer::CpuSeconds() const {
    return StatSeconds("/proc/" + std::to_string(pid_) + "/stat");
}

// Looks through the process's threads and takes the first whose name matches. Linux keeps at most
// 15 characters of a thread's name, so a longer `name` finds nothing.
double LocalServer::ThreadCpuSeconds(const std::string& name) const {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName == name) return StatSeconds((task.path() / "stat").string());
    }
    return 0;
}

}  // namespace turfswap::load
