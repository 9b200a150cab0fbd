#pragma once

#include "platform/net/NetLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace turfswap {

// One WebSocket client connection (text messages). Its handlers run on the
// network thread; Send and Close may be called from any thread.
class WsConnection {
public:
    struct Handlers {
        std::function<void()> opened;
        std::function<void(std::string)> message;
        // The connection ended: `reason` is the server's close reason or the
        // network error; `clean` is true when this side asked to close.
        std::function<void(std::string reason, bool clean)> closed;
    };

    // A new connection that will report to `handlers`.
    static std::shared_ptr<WsConnection> Create(NetLoop& loop, Handlers handlers);
    virtual ~WsConnection() = default;

    // Connects to ws://host:port/path.
    virtual void Open(const std::string& host, std::uint16_t port, const std::string& path) = 0;
    // Queues one text message.
    virtual void Send(std::string text) = 0;
    // Closes the connection; `closed` follows with clean = true.
    virtual void Close() = 0;
};

}  // namespace turfswap
