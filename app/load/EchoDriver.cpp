#include "app/load/EchoDriver.h"

#include "app/load/LoadClock.h"

namespace turfswap::load {
namespace {

// What each echo client sends: a text the size and shape of a relayed move.
constexpr const char* kEchoText =
    R"({"ev":"move","actor":1,"turn":12,"data":[2,1,0,2,0],"finished":true,"cached":false})";

}  // namespace

EchoDriver::EchoDriver(std::uint16_t port, int intervalMs, int clients) : interval_(intervalMs) {
    for (int i = 0; i < clients; ++i) {
        clients_.push_back(std::make_unique<EchoClient>());
        EchoClient* c = clients_.back().get();
        WsConnection::Handlers h;
        auto offset = std::chrono::milliseconds(intervalMs > 0 ? (i * 7919) % intervalMs : 0);
        h.opened = [this, c, offset] { pace_->After(offset, [this, c] { Ping(*c); }); };
        h.message = [this, c](std::string) {
            if (running) rtt.Add(NowNs() - c->sentAt.load());
            pace_->After(std::chrono::milliseconds(interval_), [this, c] { Ping(*c); });
        };
        c->ws = WsConnection::Create(*loop_, std::move(h));
        c->ws->Open("127.0.0.1", port, "/echo");
    }
}

EchoDriver::~EchoDriver() {
    stop_ = true;
    pace_.reset();
    for (auto& c : clients_) c->ws.reset();
    loop_.reset();
}

void EchoDriver::Ping(EchoClient& c) {
    if (stop_) return;
    c.sentAt.store(NowNs());
    c.ws->Send(kEchoText);
}

}  // namespace turfswap::load
