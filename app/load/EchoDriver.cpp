/*
 * Measures echo round trips with self-sustaining clients: opening a connection schedules its first
 * Ping, and each reply schedules the next one through the scheduler. A client thus has one echo
 * under way at a time, which is why a single sentAt per client is enough.
 */
#include "app/load/EchoDriver.h"

#include "app/load/LoadClock.h"
#include "protocol/Endpoints.h"
#include "protocol/MoveMessage.h"
#include "protocol/RoomWire.h"

#include <nlohmann/json.hpp>

namespace turfswap::load {
namespace {

// What each echo client sends: a text the size and shape of a relayed move.
const std::string& EchoText() {
    using Key = RoomWire::Key;
    static const std::string text = nlohmann::ordered_json{
        {Key::kEv, RoomWire::Ev::kMove},
        {Key::kActor, 1},
        {Key::kTurn, 12},
        {Key::kData, MoveMessage::Move(1, 0, 2, 0)},
        {Key::kFinished, true},
        {Key::kCached, false}}.dump();
    return text;
}

}  // namespace

EchoDriver::EchoDriver(std::uint16_t port, int intervalMs, int clients) : interval_(intervalMs) {
    for (int i = 0; i < clients; ++i) {
        clients_.push_back(std::make_unique<EchoClient>());
        EchoClient* c = clients_.back().get();
        WsConnection::Handlers h;
        // Spreads the first echoes over one interval: at 50 ms, clients 0, 1 and 2 start after 0,
        // 19 and 38 ms. An interval of 0 must skip the remainder.
        auto offset = std::chrono::milliseconds(intervalMs > 0 ? (i * 7919) % intervalMs : 0);
        h.opened = [this, c, offset] { pace_->After(offset, [this, c] { Ping(*c); }); };
        h.message = [this, c](std::string) {
            // The sample is taken before the next Ping is scheduled, as that Ping overwrites
            // sentAt.
            if (running) rtt.Add(NowNs() - c->sentAt.load());
            pace_->After(std::chrono::milliseconds(interval_), [this, c] { Ping(*c); });
        };
        c->ws = WsConnection::Create(*loop_, std::move(h));
        c->ws->Open(Endpoints::kDefaultHost, port, Endpoints::kEcho);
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
    c.ws->Send(EchoText());
}

}  // namespace turfswap::load
