/*
 * Takes clients from login through a room token to an open WebSocket connection, in that order, as
 * each step uses what the one before stored in the client. Logins and Tokens share Http, which
 * spreads the calls over the node's connections and waits for the successes. Connect opens a
 * limited number of connections at a time and hands on the events that are not part of the
 * handshake or a redirect. Answers arrive in handlers, while the calling thread waits on counters.
 */
#include "app/load/SignIn.h"

#include "app/load/LoadClock.h"
#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"
#include "protocol/RoomWire.h"
#include "version/Version.h"

#include <nlohmann/json.hpp>

namespace turfswap::load {
namespace {

using Json = nlohmann::json;

constexpr int kHttpConnections = 32;  // for logins and tokens

}  // namespace

SignIn::SignIn(NetLoop& loop, std::string host, std::vector<std::uint16_t> ports,
               const std::atomic<bool>& failed, Fail fail)
    : loop_(loop), host_(std::move(host)), ports_(std::move(ports)), failed_(failed), fail_(std::move(fail)) {
    for (std::uint16_t port : ports_) {
        http_.emplace_back();
        for (int i = 0; i < kHttpConnections; ++i)
            http_.back().push_back(HttpConnection::Create(loop_, host_, port));
    }
}

// Sends all calls at once, then waits. `call` must see to it that `ok` rises on success; a result
// below the number of clients means that the run has failed.
int SignIn::Http(const std::vector<LoadClient*>& clients, const Call& call) {
    std::atomic<int> ok{0};
    if (http_.empty()) {
        fail_("the backend's connections are closed already");
        return 0;
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const auto& node = http_.at(static_cast<std::size_t>(clients[i]->node));
        // Connections are taken in turn: with 32 of them, client 33 uses number 1 of its node.
        call(*clients[i], *node[i % node.size()], ok);
    }
    WaitUntil([&] { return ok.load() >= static_cast<int>(clients.size()) || failed_.load(); });
    return ok.load();
}

int SignIn::Logins(const std::vector<LoadClient*>& clients) {
    return Http(clients, [this](LoadClient& c, HttpConnection& h, std::atomic<int>& ok) {
        h.Post(std::string(Endpoints::kApi) + BackendWire::Call::kLoginWithCustomId,
               Json{{BackendWire::Key::kCustomId, c.device}, {BackendWire::Key::kCreateAccount, true}}.dump(),
               "", [this, &c, &ok](int status, std::string body) {
                   // With exceptions off, a body that is not JSON gives a discarded value, which
                   // the object test below turns into a failure.
                   Json r = Json::parse(body, nullptr, false);
                   if (status != BackendWire::kOk || !r.is_object()) return fail_("login: " + body);
                   c.playerId = r.value(BackendWire::Key::kPlayerId, "");
                   c.session = r.value(BackendWire::Key::kSessionTicket, "");
                   ++ok;
               });
    });
}

int SignIn::Tokens(const std::vector<LoadClient*>& clients) {
    const int n = Http(clients, [this](LoadClient& c, HttpConnection& h, std::atomic<int>& ok) {
        h.Post(std::string(Endpoints::kApi) + BackendWire::Call::kGetRoomToken, "{}",
               BackendWire::kBearer + c.session, [this, &c, &ok](int status, std::string body) {
                   Json r = Json::parse(body, nullptr, false);
                   if (status != BackendWire::kOk || !r.is_object()) return fail_("token: " + body);
                   c.token = r.value(BackendWire::Key::kToken, "");
                   ++ok;
               });
    });
    // The steps after this one go over WebSocket and need no backend connection.
    CloseBackend();
    return n;
}

int SignIn::Connect(const std::vector<LoadClient*>& clients, int window, Events events,
                    const std::atomic<bool>& quitting) {
    // Stored before the first connection opens, since the handlers use both. `quitting` is kept by
    // address and must outlive the connections.
    events_ = std::move(events);
    quitting_ = &quitting;
    welcomed_ = 0;
    inFlight_ = 0;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        // With a window of 400, the 401st client is dialled only after one of the earlier ones has
        // been welcomed.
        WaitUntil([&] { return inFlight_.load() < window || failed_.load(); });
        LoadClient& c = *clients[i];
        ++inFlight_;
        Open(i, c, host_, ports_.at(static_cast<std::size_t>(c.node)), "");
    }
    WaitUntil([&] { return welcomed_.load() >= static_cast<int>(clients.size()) || failed_.load(); });
    return welcomed_.load();
}

void SignIn::Open(std::size_t i, LoadClient& c, const std::string& host, std::uint16_t port,
                  std::string room) {
    // The handlers reach their own connection through this, set before it opens.
    auto self = std::make_shared<std::weak_ptr<WsConnection>>();
    WsConnection::Handlers h;
    // The connection owns this handler, so it holds the connection only weakly; a shared pointer
    // would make the two keep each other alive.
    h.message = [this, i, &c, self, room = std::move(room)](std::string text) {
        auto ev = RoomMessages::Read(text);
        if (!ev) return;
        if (ev->name == RoomWire::Ev::kWelcome) {
            // An empty room marks a first connection. One opened after a redirect joins its room
            // instead and is not counted again, as the client's first welcome already freed its
            // place in the window.
            if (room.empty()) {
                ++welcomed_;
                --inFlight_;
            } else if (auto ws = self->lock()) {
                ws->Send(RoomMessages::Join(room));
            }
            return;
        }
        if (ev->name == RoomWire::Ev::kRedirect) return Redirected(i, c, *ev);
        events_(i, *ev);
    };
    h.closed = [this](std::string reason, bool clean) {
        if (!clean && !quitting_->load()) fail_("connection lost: " + reason);
    };
    auto ws = dial_(loop_, std::move(h));
    *self = ws;
    // Set before the connection opens, so that an event handler that answers through the client
    // finds the new connection.
    c.ws = ws;
    ws->Open(host, port, Endpoints::kRoom);
    ws->Send(RoomMessages::Hello(kVersion, RoomWire::kDefaultRegion, c.playerId, c.token, "load"));
}

// Moves a client to the node the server named: a new connection with the same player and token
// joins the room there, and the caller of Connect sees nothing of the redirect itself.
void SignIn::Redirected(std::size_t i, LoadClient& c, const RoomMessages::Event& ev) {
    std::string problem;
    const auto to = RoomMessages::ReadRedirect(ev.body, problem);
    if (!to) return fail_("a bad redirect: " + problem + ": " + ev.body.dump());
    if (++c.redirects > kMaxRedirects)
        return fail_(c.playerId + " was sent on more than " + std::to_string(kMaxRedirects) +
                     " times in a row, the last time to room " + to->room);
    // Open replaces the client's connection, so the old one is held here to be closed once the new
    // one is under way.
    std::shared_ptr<WsConnection> old = c.ws;
    Open(i, c, to->host, to->port, to->room);
    if (old) old->Close();
}

}  // namespace turfswap::load
