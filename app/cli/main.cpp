// turfswap-cli: the developer tools (text match, benchmarks, search, selfplay).
#include "app/cli/Command.h"

#include <exception>
#include <iostream>

namespace turfswap::cli {
std::vector<CommandSetup>& Commands() {
    static std::vector<CommandSetup> commands;
    return commands;
}
}  // namespace turfswap::cli

int main(int argc, char** argv) {
    CLI::App app{"Turfswap developer tools"};
    app.require_subcommand(1);
    for (auto& setup : turfswap::cli::Commands()) setup(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Usage errors end with status 2, like a malformed input line.
        return app.exit(e) == 0 ? 0 : 2;
    } catch (const turfswap::cli::ExitStatus& s) {
        return s.code;
    } catch (const std::exception& e) {
        // A tool that cannot run (a board set-up refused) says why instead of aborting.
        std::cerr << "turfswap-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
