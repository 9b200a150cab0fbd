#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

// Options of a room made by the room client.
struct RoomOptions {
    int maxPlayers = 2;
    std::int64_t playerTtlMs = 0;     // how long a dropped player stays inactive
    std::int64_t emptyRoomTtlMs = 0;  // how long the room outlives its last active player
    nlohmann::json props = nlohmann::json::object();
    std::vector<std::string> lobbyProps;  // properties a random join may match on
};

// The client's side of the room service's wire format (RoomWire): builds
// the requests and reads the service's events. Shared by the room client
// and the load tool so both speak exactly the same protocol; the tests read
// every request back through the service's own checks.
struct RoomMessages {
    static std::string Hello(const std::string& version, const std::string& region,
                             const std::string& username, const std::string& token, const std::string& name);
    static std::string Ping(std::int64_t id);
    static std::string SetProps(const nlohmann::json& props);
    static std::string JoinRandom(const nlohmann::json& expected, int maxPlayers);
    static std::string Create(const RoomOptions& options);
    static std::string Join(const std::string& room);
    static std::string Leave(bool inactive);
    static std::string SetRoom(bool open, bool visible);
    static std::string BeginTurn();
    static std::string MarkFinished(int actor);
    static std::string Move(const std::vector<std::uint8_t>& data, bool finished);
    static std::string ClearHistory();

    // An event from the service: its name ("ev") and the whole object; nothing
    // when the text is not an event object.
    struct Event {
        std::string name;
        nlohmann::json body;
    };
    static std::optional<Event> Read(const std::string& text);

    // Where a "redirect" event sends the client: the node that holds the room
    // (its host, without the brackets of an IPv6 address, and port) and the
    // room to join there.
    struct Redirect {
        std::string host;
        std::uint16_t port = 0;
        std::string room;
    };
    // The members of a "redirect" event (RoomWire::kAddress, RoomWire::kRoom);
    // nothing, with what is wrong in `problem`, when one is missing, out of its
    // range, or the address is not HOST:PORT.
    static std::optional<Redirect> ReadRedirect(const nlohmann::json& body, std::string& problem);
};

}  // namespace turfswap
