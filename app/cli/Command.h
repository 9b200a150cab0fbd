// Sub-commands of turfswap-cli. Each command lives in its own cmd_*.cpp file
// and registers itself at start-up through a static CliRegistrar.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

namespace turfswap::cli {

using CommandSetup = std::function<void(CLI::App& root)>;

// All registered command set-ups, in registration order.
std::vector<CommandSetup>& Commands();

// Thrown by a command to end the program with a given exit status.
struct ExitStatus {
    int code;
};

struct CliRegistrar {
    explicit CliRegistrar(CommandSetup setup) { Commands().push_back(std::move(setup)); }
};

}  // namespace turfswap::cli
