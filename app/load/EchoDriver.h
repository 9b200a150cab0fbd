// The bare echo driver: keeps a number of WebSocket clients doing echo round
// trips on the server's /echo, paced like the moves, from construction to
// destruction. Its latency is the floor the move relay is compared with: the
// same server, the same run, as many clients as the relay's playing pairs
// have, but no room service in between. The load run owns one while the
// pairs play.
#pragma once

#include "app/load/Samples.h"
#include "app/load/Scheduler.h"
#include "platform/net/NetLoop.h"
#include "platform/net/WsConnection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace turfswap::load {

class EchoDriver {
public:
    // Opens `clients` connections to 127.0.0.1:`port`/echo; each sends one
    // echo every `intervalMs` after the previous one came back.
    EchoDriver(std::uint16_t port, int intervalMs, int clients);
    // Stops the echoes and closes the connections before their loop goes.
    ~EchoDriver();
    EchoDriver(const EchoDriver&) = delete;
    EchoDriver& operator=(const EchoDriver&) = delete;

    // The number of echo clients.
    int Clients() const { return static_cast<int>(clients_.size()); }

    // Round trips are recorded only while this is set (during the play).
    std::atomic<bool> running{false};
    // The recorded round trips.
    Samples rtt;

private:
    struct EchoClient {
        std::shared_ptr<WsConnection> ws;
        std::atomic<std::int64_t> sentAt{0};
    };
    void Ping(EchoClient& c);

    int interval_;
    std::atomic<bool> stop_{false};
    // Owned through pointers so that the destructor can end them in order.
    std::unique_ptr<NetLoop> loop_ = std::make_unique<NetLoop>(1);
    std::unique_ptr<Scheduler> pace_ = std::make_unique<Scheduler>();
    std::vector<std::unique_ptr<EchoClient>> clients_;
};

}  // namespace turfswap::load
