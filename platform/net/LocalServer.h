// The game's own turfswap-server on 127.0.0.1, for when no server address is
// set: its database file and a secret generated on first use live in a folder
// of the player's data (the secret in a file only the player may read, never
// a built-in one). A copy of the game that finds one already answering on the
// port uses that one. The program is started directly, with its arguments
// as a list and the secret in its environment: no shell, nothing on the
// command line to read.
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

    // `dataFolder`: the player's data folder; `program`: the server program.
    LocalServer(ProcessStarter& starter, std::filesystem::path dataFolder, std::filesystem::path program,
                std::uint16_t port);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Uses a server already answering on the port, or starts one; false (with the reason) when
    // neither can be done.
    bool Ensure(std::string& error);
    // Whether something answers on the port now (a connection is taken and closed at once).
    bool Answers() const;
    // Whether this game started the server (and so ends it when it goes).
    bool Started() const { return process_ != nullptr; }
    std::uint16_t Port() const { return port_; }
    // The secret of the folder, made on first use; nothing when it cannot be written.
    static std::optional<std::string> Secret(const std::filesystem::path& folder, std::string& error);

private:
    ProcessStarter& starter_;
    std::filesystem::path folder_;
    std::filesystem::path program_;
    std::uint16_t port_;
    std::unique_ptr<StartedProcess> process_;
};

}  // namespace turfswap
