#pragma once

#include "protocol/RoomWire.h"

#include <cstdint>

namespace turfswap {

// Where turfswap-server answers: the room service, the backend and the
// operators' status on one TCP port. The game's clients and the server's
// network layer take the paths from here.
struct Endpoints {
    static constexpr std::uint16_t kDefaultPort = 8437;
    // The address it listens on unless told otherwise: this machine only.
    static constexpr const char* kDefaultHost = "127.0.0.1";
    // The room service (WebSocket upgrade).
    static constexpr const char* kRoom = "/room";
    // A bare WebSocket echo, served only with the setting "echo" (load measurements).
    static constexpr const char* kEcho = "/echo";
    // Backend calls: POST kApi + the call's name.
    static constexpr const char* kApi = "/api/";
    // The server closes an HTTP connection that waits this long for its
    // next request; the backend client reconnects rather than reuse one
    // that has been idle nearly as long.
    static constexpr int kHttpIdleSeconds = 30;
    // GET: {connections, playersOnline, rooms} for operators.
    static constexpr const char* kStatus = "/status";
    struct StatusKey {
        static constexpr const char* kConnections = "connections";
        static constexpr const char* kPlayersOnline = RoomWire::Key::kPlayersOnline;
        static constexpr const char* kRooms = "rooms";
        static constexpr const char* kNodes = "nodes";  // live nodes, when several share a Redis
    };
};

}  // namespace turfswap
