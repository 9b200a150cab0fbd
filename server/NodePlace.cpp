/*
 * Builds a node's identity from its settings and spells the key names and keep-alive command it
 * uses in Redis. The id is drawn anew on each call of FromSettings, so a restarted node does not
 * renew its old key.
 */
#include "server/NodePlace.h"

#include <random>

namespace turfswap::server {

NodePlace NodePlace::FromSettings(const ServerSettings& settings, std::uint16_t port) {
    NodePlace place;
    place.redis = settings.Text("redis");
    place.password = settings.Text("redis-password");
    place.prefix = settings.Text("redis-prefix");
    place.ttlMs = settings.Int("node-ttl");
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) place.id += kHex[random() % 16];
    place.address = settings.Text("node-address");
    if (place.address.empty()) {
        const std::string& host = settings.Text("host");
        // A colon in the host marks an IPv6 literal, which needs brackets to keep the port apart:
        // "::1" with port 8080 becomes "[::1]:8080".
        const bool v6 = host.find(':') != std::string::npos;
        place.address = (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
    }
    return place;
}

std::string NodePlace::Key(std::string_view kind, std::string_view name) const {
    std::string key = prefix;
    key += kind;
    if (!name.empty()) {
        key += ':';
        key += name;
    }
    return key;
}

std::vector<std::string> NodePlace::Alive() const {
    return {"SET", Key("node", id), address, "PX", std::to_string(ttlMs)};
}

}  // namespace turfswap::server
