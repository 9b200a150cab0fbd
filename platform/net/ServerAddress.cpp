/*
 * Turns a typed server address into a host and a port, and picks which of several configured texts
 * to use. Reading peels the text from the outside in: scheme, one closing slash, port, then checks
 * on what is left as the host. Nothing is looked up or connected to here.
 */
#include "platform/net/ServerAddress.h"

#include "protocol/Endpoints.h"

#include <charconv>

namespace turfswap {

std::optional<ServerAddress> ServerAddress::Read(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<ServerAddress> {
        if (error) *error = "not a server address (" + why + "): " + text;
        return std::nullopt;
    };
    std::string rest = text;
    for (const char* scheme : {"http://", "ws://"})
        if (rest.rfind(scheme, 0) == 0) rest = rest.substr(std::char_traits<char>::length(scheme));
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    ServerAddress a{rest, Endpoints::kDefaultPort};
    if (auto colon = rest.rfind(':'); colon != std::string::npos) {
        a.host = rest.substr(0, colon);
        const std::string port = rest.substr(colon + 1);
        unsigned value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // Requiring `end` to reach the end refuses "80x"; an empty port or one too big for
        // unsigned sets `ec`, and 65536 parses but fails the range.
        if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return fail("the port is not 1 to 65535");
        a.port = static_cast<std::uint16_t>(value);
    }
    if (a.host.empty()) return fail("no host");
    if (a.host.find_first_of("/?# ") != std::string::npos) return fail("a path or a space in the host");
    return a;
}

std::string ServerAddress::Choose(const std::string& flag, const std::string& environment,
                                  const std::string& stored) {
    // The choice looks at emptiness alone: a malformed flag still wins over a good environment
    // value.
    if (!flag.empty()) return flag;
    if (!environment.empty()) return environment;
    return stored;
}

}  // namespace turfswap
