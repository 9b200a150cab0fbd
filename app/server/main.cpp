// turfswap-server: the room service and the game backend in one process.
#include "app/paths/GamePaths.h"
#include "server/Server.h"
#include "server/ServerSettings.h"

#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using turfswap::server::ServerSettings;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << ServerSettings::HelpText();
            return 0;
        }
    ServerSettings settings;
    if (auto err = ServerSettings::Parse(args, settings)) {
        std::cerr << "turfswap-server: " << *err << "\n";
        return 2;
    }
    spdlog::set_level(spdlog::level::from_str(settings.Text("log-level")));
    // The rooms' boards draw from the game's own start layouts unless a file is named.
    if (settings.Text("layouts").empty()) {
        const auto paths = turfswap::GamePaths::Resolve("", "");
        settings.Set("layouts", (paths.assets / "layouts" / "start_layouts.txt").string());
    }
    // Every connection is a descriptor: allow as many as the system lets us.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    try {
        turfswap::server::Server server(settings);
        server.Start();
        server.Wait(true);
    } catch (const std::exception& e) {
        std::cerr << "turfswap-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
