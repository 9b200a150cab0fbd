// Stand-ins for the online clients' connections that the test speaks for:
// a room-service socket whose events the test delivers and whose requests it
// reads, and a backend connection that answers every request with the
// scripted status and body. Header-only; link platform_net to use them.
#pragma once

#include "platform/net/HttpConnection.h"
#include "platform/net/NetLoop.h"
#include "platform/net/WsConnection.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {

struct ScriptedSocket : WsConnection {
    explicit ScriptedSocket(Handlers h) : handlers(std::move(h)) {}
    void Open(const std::string&, std::uint16_t, const std::string&) override {}
    void Send(std::string text) override { sent.push_back(std::move(text)); }
    void Close() override { handlers.closed("closed", true); }
    Handlers handlers;
    std::vector<std::string> sent;
};

// A room client's connections: each a scripted socket, the last one made kept in `socket`.
inline std::function<std::shared_ptr<WsConnection>(NetLoop&, WsConnection::Handlers)> ScriptedSockets(
    ScriptedSocket*& socket) {
    return [&socket](NetLoop&, WsConnection::Handlers h) {
        auto s = std::make_shared<ScriptedSocket>(std::move(h));
        socket = s.get();
        return s;
    };
}

struct ScriptedHttp : HttpConnection {
    int status = 200;
    std::string body;
    std::deque<std::pair<int, std::string>> next;  // answered first, in order
    std::vector<std::string> paths, bodies;        // every request, in order
    void Post(std::string path, std::string request, std::string, Done done) override {
        paths.push_back(path);
        bodies.push_back(request);
        if (next.empty()) return done(status, body);
        auto [s, b] = next.front();
        next.pop_front();
        done(s, b);
    }
};

}  // namespace turfswap::test
