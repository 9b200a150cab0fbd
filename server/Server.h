#pragma once

#include "server/NodePlace.h"
#include "server/ServerSettings.h"

#include <cstdint>
#include <memory>

namespace turfswap::server {

class Storage;

// The whole `turfswap-server`: opens the storage the settings name, runs the
// backend on its storage thread and the room service and HTTP on the
// network thread, and wires the two together (a room that fills records its
// game with the backend; the room service checks the backend's tokens).
class Server {
public:
    // Checks the settings and opens the storage; throws with a readable
    // message (naming the setting) on failure.
    explicit Server(const ServerSettings& settings);
    ~Server();

    // The names of its two threads.
    static constexpr const char* kNetThread = "turfswap-net";
    static constexpr const char* kStorageThread = "turfswap-store";
    // Binds the port and starts both threads.
    void Start();
    // The port the server listens on (after Start).
    std::uint16_t Port() const;
    // Where this node stands among the nodes that share a Redis (after Start; not Shared()
    // for a server of one process).
    const NodePlace& Place() const;
    // Blocks until Stop, until nobody has been connected for the setting idle-exit, or (when
    // `handleSignals`) until SIGINT or SIGTERM.
    void Wait(bool handleSignals = false);
    // Stops both threads; safe to call twice.
    void Stop();

    // Opens the storage the settings name (SQLite file or PostgreSQL).
    static std::unique_ptr<Storage> OpenStorage(const ServerSettings& settings);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace turfswap::server
