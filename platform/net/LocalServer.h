// The game's own turfswap-server on 127.0.0.1, for when no server address is
// set: its database file and a secret generated on first use live in a folder
// of the player's data (the secret in a file only the player may read, never
// a built-in one). A copy of the game that finds one already answering on the
// port uses that one. The program is started directly, with its arguments
// as a list and the secret in its environment: no shell, nothing on the
// command line to read. It runs in a session of its own, so that neither the
// end of the copy that started it nor a signal to that copy's process group
// cuts off the other copies playing on it; it ends itself once no client has
// been connected for the idle time it is given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace turfswap {

// A program the game started.
class StartedProcess {
public:
    virtual ~StartedProcess() = default;
    // Still running.
    virtual bool Running() = 0;
    // Ends it and waits for it.
    virtual void Stop() = 0;
};

// Starts programs (the platform's process interface; tests give a stand-in).
class ProcessStarter {
public:
    struct Command {
        std::filesystem::path program;
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, std::string>> environment;  // added to the game's own
        std::filesystem::path output;  // where its output goes (appended); empty: nowhere
        // In a session and process group of its own, and left running when its handle goes.
        bool detached = false;
    };
    virtual ~ProcessStarter() = default;
    // Nothing when the program cannot be started (the reason in `error`).
    virtual std::unique_ptr<StartedProcess> Start(const Command& command, std::string& error) = 0;
    // The system's: posix_spawn, no shell.
    static ProcessStarter& System();
};

class LocalServer {
public:
    static constexpr const char* kProgram = "turfswap-server";
    static constexpr const char* kHost = "127.0.0.1";
    // The environment variable that moves the game's own server off the default port.
    static constexpr const char* kPortVariable = "TURFSWAP_LOCAL_PORT";
    static constexpr const char* kFolder = "server";
    static constexpr const char* kDatabase = "turfswap-server.db";
    static constexpr const char* kSecretFile = "token-secret";
    // The environment variable that sets how long the started server stays with no client, in
    // seconds (0: until it is stopped), and the time when it does not.
    static constexpr const char* kIdleExitVariable = "TURFSWAP_LOCAL_IDLE_EXIT";
    static constexpr int kIdleExitSeconds = 600;

    // `dataFolder`: the data folder whose server/ holds the database and the secret;
    // `program`: the server program; `idleExit`: the started server's setting idle-exit.
    LocalServer(ProcessStarter& starter, std::filesystem::path dataFolder, std::filesystem::path program,
                std::uint16_t port, int idleExit = kIdleExitSeconds);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Uses a server already answering on the port, or starts one; false (with the reason) when
    // neither can be done.
    bool Ensure(std::string& error);
    // Whether something answers on the port now (a connection is taken and closed at once).
    bool Answers() const;
    // Whether this game started the server (which outlives it until it has been idle a while).
    bool Started() const { return process_ != nullptr; }
    std::uint16_t Port() const { return port_; }
    // The secret of the folder, made on first use; nothing when it cannot be written.
    static std::optional<std::string> Secret(const std::filesystem::path& folder, std::string& error);
    // Reads an idle time in seconds, 0 or more; nothing when the text is not one.
    static std::optional<int> IdleSeconds(const std::string& text);

private:
    ProcessStarter& starter_;
    std::filesystem::path folder_;
    std::filesystem::path program_;
    std::uint16_t port_;
    int idleExit_;
    std::unique_ptr<StartedProcess> process_;
};

}  // namespace turfswap
