// The sign-in chain of simulated players, as the game's clients take it: a
// login that makes the account, a room token, then the room connection
// opened with "hello". The relay workers and the move latency run both sign
// their players in through it; what a player does once signed in is theirs.
#pragma once

#include "platform/net/HttpConnection.h"
#include "platform/net/NetLoop.h"
#include "platform/net/WsConnection.h"
#include "protocol/RoomMessages.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace turfswap::load {

// One simulated player's sign-in: its device id and node (set before the
// login), what the backend answers and its room connection. A "redirect"
// moves the connection to the room's node: `ws` is then the connection there.
struct LoadClient {
    std::string device, playerId, session, token;
    int node = 0;  // the node it signs in at, an index into the run's ports
    std::atomic<int> redirects{0};
    std::shared_ptr<WsConnection> ws;
};

class SignIn {
public:
    // Reports a failed step; the first report ends the waiting.
    using Fail = std::function<void(const std::string& why)>;
    // Every event a client receives after its "welcome", with the client's index.
    using Events = std::function<void(std::size_t client, const RoomMessages::Event& ev)>;

    // Redirects a client follows in a row before the run fails.
    static constexpr int kMaxRedirects = 3;

    // Signs players in on `host` at the port of their node (`ports`, one per
    // node) through `loop`; `failed` is the caller's flag that `fail` sets,
    // which stops every wait.
    SignIn(NetLoop& loop, std::string host, std::vector<std::uint16_t> ports, const std::atomic<bool>& failed,
           Fail fail);

    // Logs each client in with its device id, making its account; how many did.
    int Logins(const std::vector<LoadClient*>& clients);
    // Fetches each client's room token; how many got one. The backend's
    // connections are closed after, as the room connections need the
    // server's descriptors.
    int Tokens(const std::vector<LoadClient*>& clients);
    // Opens each client's room connection and says hello, at most
    // `window` handshakes in flight; how many were welcomed. A connection
    // lost while `quitting` is not set fails the run. A client sent to
    // another node by a "redirect" signs in there with the same hello and
    // joins the room it names; `events` hears the "joined" from there.
    int Connect(const std::vector<LoadClient*>& clients, int window, Events events,
                const std::atomic<bool>& quitting);

    // Closes the backend's connections (Tokens does it too); before the loop goes.
    void CloseBackend() { http_.clear(); }

    // Makes the room connections (tests give stand-ins); WsConnection::Create by default.
    using Dial = std::function<std::shared_ptr<WsConnection>(NetLoop&, WsConnection::Handlers)>;
    void SetDial(Dial dial) { dial_ = std::move(dial); }

private:
    using Call = std::function<void(LoadClient&, HttpConnection&, std::atomic<int>& ok)>;
    int Http(const std::vector<LoadClient*>& clients, const Call& call);
    // Opens client `i`'s connection to `host`:`port`; once welcomed there it
    // joins `room`, or counts as welcomed when `room` is empty.
    void Open(std::size_t i, LoadClient& c, const std::string& host, std::uint16_t port, std::string room);
    void Redirected(std::size_t i, LoadClient& c, const RoomMessages::Event& ev);

    NetLoop& loop_;
    std::string host_;
    std::vector<std::uint16_t> ports_;
    const std::atomic<bool>& failed_;
    Fail fail_;
    std::vector<std::vector<std::shared_ptr<HttpConnection>>> http_;  // per node
    Dial dial_ = [](NetLoop& loop, WsConnection::Handlers h) {
        return WsConnection::Create(loop, std::move(h));
    };
    // Of the connections being opened; the handlers of redirected ones reach them after Connect.
    Events events_;
    const std::atomic<bool>* quitting_ = nullptr;
    std::atomic<int> welcomed_{0}, inFlight_{0};
};

}  // namespace turfswap::load
