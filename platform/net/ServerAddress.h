// Where the game finds its server: an address given on the command line, in
// the environment or stored, written "host:port", "http://host:port" or
// "ws://host:port" (the port defaults to the server's own); or, when none is
// given, a server of the game's own on 127.0.0.1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace turfswap {

struct ServerAddress {
    // The environment variable that names the server when no flag does.
    static constexpr const char* kVariable = "TURFSWAP_SERVER";

    std::string host;
    std::uint16_t port = 0;

    // Reads an address; nothing when it is not one (the reason in `error`).
    static std::optional<ServerAddress> Read(const std::string& text, std::string* error = nullptr);
    // The first of flag, environment and stored that is not empty; "" when none is.
    static std::string Choose(const std::string& flag, const std::string& environment,
                              const std::string& stored);
    std::string Text() const { return host + ":" + std::to_string(port); }
};

}  // namespace turfswap
