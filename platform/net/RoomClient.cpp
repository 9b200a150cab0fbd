#include "platform/net/RoomClient.h"

#include "platform/net/WsConnection.h"
#include "protocol/RoomWire.h"

namespace turfswap {

using Json = nlohmann::json;

namespace {
using Key = RoomWire::Key;
using Ev = RoomWire::Ev;
constexpr auto kPingEvery = std::chrono::seconds(2);

std::int64_t SteadyMs(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

RoomPlayerInfo ReadPlayer(const Json& j) {
    RoomPlayerInfo p;
    p.actor = j.value(Key::kActor, 0);
    p.userId = j.value(Key::kUserId, "");
    p.name = j.value(Key::kName, "");
    if (auto it = j.find(Key::kProps); it != j.end() && it->is_object()) p.props = *it;
    p.inactive = j.value(Key::kInactive, false);
    return p;
}

std::vector<std::uint8_t> ReadBytes(const Json& j) {
    std::vector<std::uint8_t> out;
    if (!j.is_array()) return out;
    for (const auto& b : j)
        if (b.is_number_integer()) out.push_back(static_cast<std::uint8_t>(b.get<int>()));
    return out;
}
}  // namespace

const RoomPlayerInfo* RoomInfo::Player(int actor) const {
    for (const auto& p : players)
        if (p.actor == actor) return &p;
    return nullptr;
}

RoomClient::RoomClient(NetLoop& loop, RoomListener* listener) : loop_(loop), listener_(listener) {}

RoomClient::~RoomClient() {
    if (conn_) conn_->Close();
}

void RoomClient::SetServer(const std::string& host, std::uint16_t port) {
    host_ = host;
    port_ = port;
}

void RoomClient::SetAuthValues(const std::string& username, const std::string& token) {
    username_ = username;
    token_ = token;
}

bool RoomClient::ConnectToRegion(const std::string& region, const std::string& appVersion) {
    if (state_ != State::Disconnected) return false;
    state_ = State::Connecting;
    lastError_.clear();
    std::uint64_t gen = ++generation_;
    std::weak_ptr<MainThreadQueue> inbox = inbox_;
    WsConnection::Handlers h;
    h.message = [this, inbox, gen](std::string text) {
        if (auto q = inbox.lock())
            q->Push([this, gen, text = std::move(text)] {
                if (gen == generation_) Handle(text);
            });
    };
    h.closed = [this, inbox, gen](std::string reason, bool clean) {
        if (auto q = inbox.lock())
            q->Push([this, gen, reason = std::move(reason), clean] {
                if (gen == generation_) Closed(reason, clean);
            });
    };
    conn_ = WsConnection::Create(loop_, std::move(h));
    conn_->Open(host_, port_, Endpoints::kRoom);
    conn_->Send(RoomMessages::Hello(appVersion, region, username_, token_, playerName_));
    if (!ownProps_.empty()) conn_->Send(RoomMessages::SetProps(ownProps_));
    return true;
}

void RoomClient::Disconnect() {
    if (!conn_) return;
    conn_->Close();
}

bool RoomClient::SendOp(std::string text, bool needRoom) {
    if (state_ != State::Ready || !conn_) return false;
    if (needRoom && !room_) return false;
    conn_->Send(std::move(text));
    return true;
}

void RoomClient::SetCustomProperties(const Json& props) {
    if (props.is_object()) ownProps_.update(props);
    if (state_ == State::Ready) SendOp(RoomMessages::SetProps(props), false);
}

bool RoomClient::JoinRandomRoom(const Json& expected, int maxPlayers) {
    return !room_ && SendOp(RoomMessages::JoinRandom(expected, maxPlayers), false);
}

bool RoomClient::CreateRoom(const RoomOptions& options) {
    return !room_ && SendOp(RoomMessages::Create(options), false);
}

bool RoomClient::JoinRoom(const std::string& name) {
    return !room_ && SendOp(RoomMessages::Join(name), false);
}

bool RoomClient::LeaveRoom(bool inactive) {
    return SendOp(RoomMessages::Leave(inactive), true);
}

bool RoomClient::SetRoomOpenVisible(bool open, bool visible) {
    return SendOp(RoomMessages::SetRoom(open, visible), true);
}

bool RoomClient::IsMyTurn() const {
    if (!room_) return true;
    bool evenTurn = room_->turn % 2 == 0;
    return IsMasterClient() ? evenTurn : !evenTurn;
}

bool RoomClient::BeginTurn() {
    return SendOp(RoomMessages::BeginTurn(), true);
}

bool RoomClient::MarkPlayerFinished(int actor) {
    return SendOp(RoomMessages::MarkFinished(actor), true);
}

bool RoomClient::SendMove(const std::vector<std::uint8_t>& message, bool finished) {
    return SendOp(RoomMessages::Move(message, finished), true);
}

bool RoomClient::ClearHistory() {
    return SendOp(RoomMessages::ClearHistory(), true);
}

std::int64_t RoomClient::ServerTimeMs() const {
    if (serverBaseMs_ == 0) return 0;
    return serverBaseMs_ + SteadyMs(std::chrono::steady_clock::now()) - SteadyMs(localBase_);
}

void RoomClient::SyncTime(std::int64_t serverTime, std::int64_t rttMs) {
    serverBaseMs_ = serverTime + rttMs / 2;
    localBase_ = std::chrono::steady_clock::now();
}

int RoomClient::Poll() {
    int handled = inbox_->Drain();
    auto now = std::chrono::steady_clock::now();
    if (state_ == State::Ready && now - lastPing_ >= kPingEvery) {
        lastPing_ = now;
        pingSentId_ = nextPingId_++;
        pingSentAt_ = now;
        conn_->Send(RoomMessages::Ping(pingSentId_));
    }
    return handled;
}

RoomPlayerInfo* RoomClient::FindPlayer(int actor) {
    if (!room_) return nullptr;
    for (auto& p : room_->players)
        if (p.actor == actor) return &p;
    return nullptr;
}

void RoomClient::Handle(const std::string& text) {
    auto ev = RoomMessages::Read(text);
    if (!ev) return;
    const Json& b = ev->body;
    const std::string& name = ev->name;
    RoomListener none;
    RoomListener& l = listener_ ? *listener_ : none;

    if (name == Ev::kWelcome) {
        state_ = State::Ready;
        userId_ = b.value(Key::kUserId, "");
        playersOnline_ = b.value(Key::kPlayersOnline, 0);
        SyncTime(b.value(Key::kServerTime, std::int64_t{0}), 0);
        lastPing_ = std::chrono::steady_clock::now();
        l.OnConnectedToMaster();
    } else if (name == Ev::kPong) {
        playersOnline_ = b.value(Key::kPlayersOnline, playersOnline_);
        if (b.value(Key::kId, std::int64_t{-1}) == pingSentId_)
            SyncTime(b.value(Key::kServerTime, std::int64_t{0}),
                     SteadyMs(std::chrono::steady_clock::now()) - SteadyMs(pingSentAt_));
    } else if (name == Ev::kError) {
        lastError_ = b.value(Key::kReason, "");
        l.OnError(b.value(Key::kCode, ""), lastError_);
    } else if (name == Ev::kWarning) {
        l.OnWarning(b.value(Key::kReason, ""));
    } else if (name == Ev::kJoined) {
        const Json& r = b.at(Key::kRoom);
        RoomInfo info;
        info.name = r.value(Key::kName, "");
        info.maxPlayers = r.value(Key::kMaxPlayers, 0);
        if (auto it = r.find(Key::kProps); it != r.end() && it->is_object()) info.props = *it;
        info.open = r.value(Key::kOpen, true);
        info.visible = r.value(Key::kVisible, true);
        info.master = r.value(Key::kMaster, 0);
        info.turn = r.value(Key::kTurn, 0);
        for (const auto& p : r.value(Key::kPlayers, Json::array())) info.players.push_back(ReadPlayer(p));
        room_ = std::move(info);
        localActor_ = b.value(Key::kActor, 0);
        l.OnJoinedRoom();
    } else if (name == Ev::kJoinRandomFailed) {
        l.OnRandomJoinFailed(b.value(Key::kReason, ""));
    } else if (name == Ev::kJoinFailed) {
        l.OnJoinRoomFailed(b.value(Key::kReason, ""));
    } else if (name == Ev::kLeft) {
        room_.reset();
        localActor_ = 0;
        l.OnLeftRoom();
    } else if (!room_) {
        return;  // the remaining events belong to a room we have left
    } else if (name == Ev::kPlayerJoined) {
        room_->players.push_back(ReadPlayer(b.value(Key::kPlayer, Json::object())));
        l.OnPlayerConnected(room_->players.back());
    } else if (name == Ev::kPlayerActivity) {
        if (auto* p = FindPlayer(b.value(Key::kActor, 0))) {
            p->inactive = b.value(Key::kInactive, false);
            l.OnPlayerActivityChanged(*p);
        }
    } else if (name == Ev::kPlayerLeft) {
        if (auto* p = FindPlayer(b.value(Key::kActor, 0))) {
            RoomPlayerInfo gone = *p;
            std::erase_if(room_->players, [&](const RoomPlayerInfo& q) { return q.actor == gone.actor; });
            l.OnPlayerLeft(gone);
        }
    } else if (name == Ev::kMaster) {
        room_->master = b.value(Key::kActor, 0);
        l.OnMasterClientSwitched(room_->master);
    } else if (name == Ev::kRoomState) {
        room_->open = b.value(Key::kOpen, room_->open);
        room_->visible = b.value(Key::kVisible, room_->visible);
    } else if (name == Ev::kProps) {
        if (auto* p = FindPlayer(b.value(Key::kActor, 0))) p->props = b.value(Key::kProps, Json::object());
    } else if (name == Ev::kTurnBegins) {
        room_->turn = b.value(Key::kTurn, room_->turn);
        l.OnTurnBegins(room_->turn);
    } else if (name == Ev::kTurnCompleted) {
        l.OnTurnCompleted(b.value(Key::kTurn, room_->turn));
    } else if (name == Ev::kMove) {
        auto data = ReadBytes(b.value(Key::kData, Json::array()));
        int actor = b.value(Key::kActor, 0), turn = b.value(Key::kTurn, 0);
        if (b.value(Key::kFinished, false))
            l.OnPlayerFinished(actor, turn, data);
        else
            l.OnPlayerMove(actor, turn, data);
    }
}

void RoomClient::Closed(const std::string& reason, bool clean) {
    bool wasReady = state_ == State::Ready;
    state_ = State::Disconnected;
    room_.reset();
    localActor_ = 0;
    conn_.reset();
    RoomListener none;
    RoomListener& l = listener_ ? *listener_ : none;
    if (clean) return l.OnDisconnected();
    std::string cause = !lastError_.empty() ? lastError_ : reason;
    l.OnConnectionFail(wasReady ? "connection lost: " + cause : cause);
}

}  // namespace turfswap
