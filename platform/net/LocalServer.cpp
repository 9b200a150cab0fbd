/*
 * Makes sure a server program is running for the game. Ensure first asks Answers whether the port
 * is already served; only when nothing answers and no process it started is still running does it
 * get the secret and hand a command to the starter. The system starter turns that command into
 * argument and environment arrays for posix_spawn and returns a handle. LocalServer keeps the
 * handle, so a later Ensure can tell a server still coming up from one that has ended.
 */
#include "platform/net/LocalServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

extern char** environ;

namespace turfswap {

namespace fs = std::filesystem;

namespace {
constexpr int kSecretBytes = 32;
constexpr const char* kSecretVariable = "TURFSWAP_TOKEN_SECRET";
constexpr const char* kLogFile = "server.log";
constexpr int kMaxIdleSeconds = 30 * 86400;  // the longest the server takes

// Holds one child's process id. It becomes -1 once the child has been waited for, since the system
// may then give that number to another process; after that Running returns false and Stop does
// nothing.
class SpawnedProcess final : public StartedProcess {
public:
    SpawnedProcess(pid_t pid, bool detached) : pid_(pid), detached_(detached) {}
    ~SpawnedProcess() override {
        if (!detached_)
            Stop();
        else if (pid_ > 0)
            waitpid(pid_, nullptr, WNOHANG);  // gathered at once if it has ended
    }
    bool Running() override {
        if (pid_ <= 0) return false;
        int status = 0;
        // With WNOHANG the call returns 0 while the child runs and its id once it has ended, which
        // also gathers it.
        if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }
    void Stop() override {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_;
    bool detached_;
};

class SystemStarter final : public ProcessStarter {
public:
    std::unique_ptr<StartedProcess> Start(const Command& command, std::string& error) override {
        std::vector<std::string> args{command.program.string()};
        args.insert(args.end(), command.arguments.begin(), command.arguments.end());
        // The pointers lead into the strings of args, so args must stay unchanged until
        // posix_spawn returns; envp depends on env in the same way. Both arrays must end with a
        // null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The game's environment with the command's variables set over it.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            // The = belongs to the match: setting NAME drops NAME=x but keeps NAME_2=x.
            for (const auto& [name, value] : command.environment) replaced |= entry.rfind(name + "=", 0) == 0;
            if (!replaced) env.push_back(entry);
        }
        for (const auto& [name, value] : command.environment) env.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string output = command.output.empty() ? "/dev/null" : command.output.string();
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        // File actions run in the order they were added, so stdout must be opened before stderr is
        // made a copy of it.
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
        // Nothing of the game's stays open in it (a lock of the data folder least of all).
        posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
#endif
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (command.detached) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
        // posix_spawn returns the error number itself, so the message comes from rc and not from
        // errno.
        if (rc != 0) {
            error = "cannot start " + command.program.string() + ": " + std::strerror(rc);
            return nullptr;
        }
        return std::make_unique<SpawnedProcess>(pid, command.detached);
    }
};
}  // namespace

ProcessStarter& ProcessStarter::System() {
    static SystemStarter starter;
    return starter;
}

LocalServer::LocalServer(ProcessStarter& starter, fs::path dataFolder, fs::path program, std::uint16_t port,
                         int idleExit)
    : starter_(starter),
      folder_(std::move(dataFolder) / kFolder),
      program_(std::move(program)),
      port_(port),
      idleExit_(idleExit) {}

// The server goes on for the other copies playing on it, and ends itself once idle.
LocalServer::~LocalServer() = default;

std::optional<int> LocalServer::IdleSeconds(const std::string& text) {
    int seconds = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number: 600 passes, but 600s leaves end before the last character,
    // an empty text sets ec, and -5 is below 0. The upper limit is 30 * 86400 = 2592000.
    if (ec != std::errc() || end != text.data() + text.size() || seconds < 0 || seconds > kMaxIdleSeconds)
        return std::nullopt;
    return seconds;
}

bool LocalServer::Answers() const {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    inet_pton(AF_INET, kHost, &address.sin_addr);
    // A completed connect is the whole test, with no data sent.
    const bool up = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return up;
}

std::optional<std::string> LocalServer::Secret(const fs::path& folder, std::string& error) {
    const fs::path file = folder / kSecretFile;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (std::ifstream in(file); in) {
        std::string secret;
        std::getline(in, secret);
        // 32 bytes make 64 hex digits. A shorter first line, as from an empty file, is passed over
        // and a new secret is made.
        if (secret.size() >= 2 * kSecretBytes) return secret;
    }
    std::random_device device;
    std::ostringstream hex;
    for (int i = 0; i < kSecretBytes; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(device() & 0xFF));
        hex << digits;
    }
    const std::string secret = hex.str();
    // Readable by the player alone, written whole before it is used.
    const fs::path fresh = folder / (std::string(kSecretFile) + ".new");
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, secret.data(), secret.size()) != static_cast<ssize_t>(secret.size()) ||
        fsync(fd) != 0) {
        if (fd >= 0) close(fd);
        error = "cannot write the server's secret in " + folder.string();
        return std::nullopt;
    }
    close(fd);
    // The rename puts the finished file in place in one step, so a reader never meets a
    // half-written secret.
    fs::rename(fresh, file, ec);
    if (ec) {
        error = "cannot write the server's secret in " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    return secret;
}

// True means that a server answers or that its process was started, not that it takes connections
// yet.
bool LocalServer::Ensure(std::string& error) {
    if (Answers()) return true;
    if (process_ && process_->Running()) return true;  // still coming up
    auto secret = Secret(folder_, error);
    if (!secret) return false;
    ProcessStarter::Command command{
        program_,
        {"--host", kHost, "--port", std::to_string(port_), "--db", (folder_ / kDatabase).string(),
         "--idle-exit", std::to_string(idleExit_), "--log-level", "warn"},
        {{kSecretVariable, *secret}},
        folder_ / kLogFile,
        true};
    process_ = starter_.Start(command, error);
    return process_ != nullptr;
}

}  // namespace turfswap
