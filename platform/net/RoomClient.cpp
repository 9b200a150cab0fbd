#include "RoomClient.h"

#include "WsConnection.h"

namespace turfswap {

using Json = nlohmann::json;

namespace {
constexpr auto kPingEvery = std::chrono::seconds(2);
constexpr const char* kRoomPath = "/room";

std::int64_t SteadyMs(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

RoomPlayerInfo ReadPlayer(const Json& j) {
    RoomPlayerInfo p;
    p.actor = j.value("actor", 0);
    p.userId = j.value("userId", "");
    p.name = j.value("name", "");
    if (auto it = j.find("props"); it != j.end() && it->is_object()) p.props = *it;
    p.inactive = j.value("inactive", false);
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
    conn_->Open(host_, port_, kRoomPath);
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

    if (name == "welcome") {
        state_ = State::Ready;
        userId_ = b.value("userId", "");
        playersOnline_ = b.value("playersOnline", 0);
        SyncTime(b.value("serverTime", std::int64_t{0}), 0);
        lastPing_ = std::chrono::steady_clock::now();
        l.OnConnectedToMaster();
    } else if (name == "pong") {
        playersOnline_ = b.value("playersOnline", playersOnline_);
        if (b.value("id", std::int64_t{-1}) == pingSentId_)
            SyncTime(b.value("serverTime", std::int64_t{0}),
                     SteadyMs(std::chrono::steady_clock::now()) - SteadyMs(pingSentAt_));
    } else if (name == "error") {
        lastError_ = b.value("reason", "");
        l.OnError(b.value("code", ""), lastError_);
    } else if (name == "warning") {
        l.OnWarning(b.value("reason", ""));
    } else if (name == "joined") {
        const Json& r = b.at("room");
        RoomInfo info;
        info.name = r.value("name", "");
        info.maxPlayers = r.value("maxPlayers", 0);
        if (auto it = r.find("props"); it != r.end() && it->is_object()) info.props = *it;
        info.open = r.value("open", true);
        info.visible = r.value("visible", true);
        info.master = r.value("master", 0);
        info.turn = r.value("turn", 0);
        for (const auto& p : r.value("players", Json::array())) info.players.push_back(ReadPlayer(p));
        room_ = std::move(info);
        localActor_ = b.value("actor", 0);
        l.OnJoinedRoom();
    } else if (name == "joinRandomFailed") {
        l.OnRandomJoinFailed(b.value("reason", ""));
    } else if (name == "joinFailed") {
        l.OnJoinRoomFailed(b.value("reason", ""));
    } else if (name == "left") {
        room_.reset();
        localActor_ = 0;
        l.OnLeftRoom();
    } else if (!room_) {
        return;  // the remaining events belong to a room we have left
    } else if (name == "playerJoined") {
        room_->players.push_back(ReadPlayer(b.value("player", Json::object())));
        l.OnPlayerConnected(room_->players.back());
    } else if (name == "playerActivity") {
        if (auto* p = FindPlayer(b.value("actor", 0))) {
            p->inactive = b.value("inactive", false);
            l.OnPlayerActivityChanged(*p);
        }
    } else if (name == "playerLeft") {
        if (auto* p = FindPlayer(b.value("actor", 0))) {
            RoomPlayerInfo gone = *p;
            std::erase_if(room_->players, [&](const RoomPlayerInfo& q) { return q.actor == gone.actor; });
            l.OnPlayerLeft(gone);
        }
    } else if (name == "master") {
        room_->master = b.value("actor", 0);
        l.OnMasterClientSwitched(room_->master);
    } else if (name == "roomState") {
        room_->open = b.value("open", room_->open);
        room_->visible = b.value("visible", room_->visible);
    } else if (name == "props") {
        if (auto* p = FindPlayer(b.value("actor", 0))) p->props = b.value("props", Json::object());
    } else if (name == "turnBegins") {
        room_->turn = b.value("turn", room_->turn);
        l.OnTurnBegins(room_->turn);
    } else if (name == "turnCompleted") {
        l.OnTurnCompleted(b.value("turn", room_->turn));
    } else if (name == "move") {
        auto data = ReadBytes(b.value("data", Json::array()));
        int actor = b.value("actor", 0), turn = b.value("turn", 0);
        if (b.value("finished", false))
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
