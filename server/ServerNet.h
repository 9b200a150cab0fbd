#pragma once

#include "server/AddressLimit.h"
#include "server/Backend.h"
#include "server/RoomService.h"
#include "server/ServerSettings.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace turfswap::server {

// Hands a backend call to the storage thread and brings the reply back;
// `address` is the key of the caller's address (AddressLimit::Key).
using BackendDispatch = std::function<void(std::string path, std::string body, std::string authorization,
                                           std::string address, std::function<void(BackendReply)> done)>;

// The server's network side, on one thread: a TCP listener that speaks
// HTTP for the backend (POST /api/...), upgrades GET /room to the room
// service's WebSocket, and optionally serves a bare WebSocket echo on /echo
// for load measurements. Everything Beast-specific stays in its .cpp.
class ServerNet {
public:
    // `idle` runs on the network thread once no connection has been open for the setting
    // idle-exit (never when it is 0).
    ServerNet(const ServerSettings& settings, RoomService& rooms, BackendDispatch backend,
              std::function<void()> idle = {});
    ~ServerNet();

    // Binds the listening socket; throws with a readable message on failure.
    void Listen();
    // The bound port.
    std::uint16_t Port() const;
    // Runs the network loop until Stop (blocks).
    void Run();
    // Stops the loop from any thread.
    void Stop();
    // Counts the connections per address over every node too (before Run; must outlive this).
    void Share(AddressLimit::Across* across);
    // Runs `work` on the network thread.
    void Post(std::function<void()> work);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace turfswap::server
