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

SignIn::SignIn(NetLoop& loop, std::string host, std::uint16_t port, const std::atomic<bool>& failed,
               Fail fail)
    : loop_(loop), host_(std::move(host)), port_(port), failed_(failed), fail_(std::move(fail)) {
    for (int i = 0; i < kHttpConnections; ++i) http_.push_back(HttpConnection::Create(loop_, host_, port_));
}

int SignIn::Http(const std::vector<LoadClient*>& clients, const Call& call) {
    std::atomic<int> ok{0};
    if (http_.empty()) {
        fail_("the backend's connections are closed already");
        return 0;
    }
    for (std::size_t i = 0; i < clients.size(); ++i) call(*clients[i], *http_[i % http_.size()], ok);
    WaitUntil([&] { return ok.load() >= static_cast<int>(clients.size()) || failed_.load(); });
    return ok.load();
}

int SignIn::Logins(const std::vector<LoadClient*>& clients) {
    return Http(clients, [this](LoadClient& c, HttpConnection& h, std::atomic<int>& ok) {
        h.Post(std::string(Endpoints::kApi) + BackendWire::Call::kLoginWithCustomId,
               Json{{BackendWire::Key::kCustomId, c.device}, {BackendWire::Key::kCreateAccount, true}}.dump(),
               "", [this, &c, &ok](int status, std::string body) {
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
    CloseBackend();
    return n;
}

int SignIn::Connect(const std::vector<LoadClient*>& clients, int window, Events events,
                    const std::atomic<bool>& quitting) {
    std::atomic<int> welcomed{0}, inFlight{0};
    for (std::size_t i = 0; i < clients.size(); ++i) {
        WaitUntil([&] { return inFlight.load() < window || failed_.load(); });
        LoadClient& c = *clients[i];
        ++inFlight;
        WsConnection::Handlers h;
        h.message = [i, events, &welcomed, &inFlight](std::string text) {
            auto ev = RoomMessages::Read(text);
            if (!ev) return;
            if (ev->name == RoomWire::Ev::kWelcome) {
                ++welcomed;
                --inFlight;
                return;
            }
            events(i, *ev);
        };
        h.closed = [this, &quitting](std::string reason, bool clean) {
            if (!clean && !quitting) fail_("connection lost: " + reason);
        };
        c.ws = WsConnection::Create(loop_, std::move(h));
        c.ws->Open(host_, port_, Endpoints::kRoom);
        c.ws->Send(RoomMessages::Hello(kVersion, RoomWire::kDefaultRegion, c.playerId, c.token, "load"));
    }
    WaitUntil([&] { return welcomed.load() >= static_cast<int>(clients.size()) || failed_.load(); });
    return welcomed.load();
}

}  // namespace turfswap::load
