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

// One simulated player's sign-in: its device id (set before the login), what
// the backend answers and its room connection.
struct LoadClient {
    std::string device, playerId, session, token;
    std::shared_ptr<WsConnection> ws;
};

class SignIn {
public:
    // Reports a failed step; the first report ends the waiting.
    using Fail = std::function<void(const std::string& why)>;
    // Every event a client receives after its "welcome", with the client's index.
    using Events = std::function<void(std::size_t client, const RoomMessages::Event& ev)>;

    // Signs players in on `host`:`port` through `loop`; `failed` is the
    // caller's flag that `fail` sets, which stops every wait.
    SignIn(NetLoop& loop, std::string host, std::uint16_t port, const std::atomic<bool>& failed, Fail fail);

    // Logs each client in with its device id, making its account; how many did.
    int Logins(const std::vector<LoadClient*>& clients);
    // Fetches each client's room token; how many got one. The backend's
    // connections are closed after, as the room connections need the
    // server's descriptors.
    int Tokens(const std::vector<LoadClient*>& clients);
    // Opens each client's room connection and says hello, at most
    // `window` handshakes in flight; how many were welcomed. A connection
    // lost while `quitting` is not set fails the run.
    int Connect(const std::vector<LoadClient*>& clients, int window, Events events,
                const std::atomic<bool>& quitting);

    // Closes the backend's connections (Tokens does it too); before the loop goes.
    void CloseBackend() { http_.clear(); }

private:
    using Call = std::function<void(LoadClient&, HttpConnection&, std::atomic<int>& ok)>;
    int Http(const std::vector<LoadClient*>& clients, const Call& call);

    NetLoop& loop_;
    std::string host_;
    std::uint16_t port_;
    const std::atomic<bool>& failed_;
    Fail fail_;
    std::vector<std::shared_ptr<HttpConnection>> http_;
};

}  // namespace turfswap::load
