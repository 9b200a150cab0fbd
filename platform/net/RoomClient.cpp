/*
 * Keeps one connection to the room service and mirrors the service's view of the room for the
 * game. Connection callbacks only push closures onto inbox_; Poll drains them, and Handle or
 * Closed then changes state and calls the listener. Requests go out through SendOp and return at
 * once, while their results arrive later as events that Handle applies. A generation number ties
 * each queued delivery to the connection that made it, which lets a redirect swap connections
 * without stale events getting through.
 */
#include "platform/net/RoomClient.h"

#include "platform/net/ReplyReader.h"
#include "platform/net/WsConnection.h"
#include "protocol/RoomWire.h"

#include <utility>

namespace turfswap {

using Json = nlohmann::json;

namespace {
using Key = RoomWire::Key;
using Ev = RoomWire::Ev;
constexpr auto kPingEvery = std::chrono::seconds(2);

// The steady clock's epoch is arbitrary, so only differences between two results mean anything.
std::int64_t SteadyMs(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// Reads one player through a nested reader and merges its problems into `outer`, so one malformed
// player makes the whole event bad. An entry that is not an object is caught by the nested
// reader's constructor.
RoomPlayerInfo ReadPlayer(ReplyReader& outer, const Json& j, const char* key) {
    ReplyReader r = outer.Inner(j, key);
    RoomPlayerInfo p;
    p.actor = r.SmallInt(Key::kActor);
    p.userId = r.Text(Key::kUserId);
    p.name = r.Text(Key::kName);
    p.props = r.Object(Key::kProps);
    p.inactive = r.Bool(Key::kInactive, false);
    outer.Merge(r);
    return p;
}
}  // namespace

// The pointer leads into `players` and is valid only until that list changes or the room is
// replaced.
const RoomPlayerInfo* RoomInfo::Player(int actor) const {
    for (const auto& p : players)
        if (p.actor == actor) return &p;
    return nullptr;
}

RoomClient::RoomClient(NetLoop& loop, RoomListener* listener, ConnectionFactory factory)
    : loop_(loop), listener_(listener), factory_(std::move(factory)) {
    if (!factory_)
        factory_ = [](NetLoop& l, WsConnection::Handlers h) { return WsConnection::Create(l, std::move(h)); };
}

RoomClient::~RoomClient() {
    // inbox_ dies with the client and the handlers hold it weakly, so a callback that comes later
    // finds no queue and never touches `this`.
    if (conn_) conn_->Close();
}

// Read only by the next ConnectToRegion; an open connection stays where it is. A redirect does not
// overwrite these values, so a later connect starts from this server again.
void RoomClient::SetServer(const std::string& host, std::uint16_t port) {
    host_ = host;
    port_ = port;
}

void RoomClient::SetAuthValues(const std::string& username, const std::string& token) {
    username_ = username;
    token_ = token;
}

bool RoomClient::ConnectToRegion(const std::string& region, const std::string& appVersion) {
    // After Disconnect the state stays as it was until Poll handles the close, so a reconnect
    // before that is refused.
    if (state_ != State::Disconnected) return false;
    state_ = State::Connecting;
    lastError_.clear();
    region_ = region;
    appVersion_ = appVersion;
    redirects_ = 0;
    Open(host_, port_);
    return true;
}

void RoomClient::Open(const std::string& host, std::uint16_t port) {
    // Raised before the new connection exists, so anything still queued from the previous one no
    // longer matches.
    std::uint64_t gen = ++generation_;
    std::weak_ptr<MainThreadQueue> inbox = inbox_;
    WsConnection::Handlers h;
    // Handlers may run off the main thread, so they only lock the queue and push. `this` is used
    // inside the pushed closure, which runs in Poll.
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
    conn_ = factory_(loop_, std::move(h));
    conn_->Open(host, port, Endpoints::kRoom);
    // The hello goes first because it signs the client in. The stored properties follow, so a node
    // reached by redirect learns them as well.
    conn_->Send(RoomMessages::Hello(appVersion_, region_, username_, token_, playerName_));
    if (!ownProps_.empty()) conn_->Send(RoomMessages::SetProps(ownProps_));
}

// Changes no state itself: room_, state_ and conn_ are cleared in Closed, once Poll delivers the
// connection's close.
void RoomClient::Disconnect() {
    if (!conn_) return;
    conn_->Close();
}

// True means the text was handed to the connection, not that the service accepted it; a refusal
// arrives later as an event.
bool RoomClient::SendOp(std::string text, bool needRoom) {
    if (state_ != State::Ready || !conn_) return false;
    if (needRoom && !room_) return false;
    conn_->Send(std::move(text));
    return true;
}

void RoomClient::SetCustomProperties(const Json& props) {
    // Merges by top-level key: {a:1, b:2} updated with {b:3} gives {a:1, b:3}. The merged whole is
    // kept for the next sign-in, while a ready client sends only the change.
    if (props.is_object()) ownProps_.update(props);
    if (state_ == State::Ready) SendOp(RoomMessages::SetProps(props), false);
}

bool RoomClient::JoinRandomRoom(const Json& expected, int maxPlayers) {
    if (room_ || !SendOp(RoomMessages::JoinRandom(expected, maxPlayers), false)) return false;
    // Set only after the send succeeded, so a refused call leaves the record of an earlier request
    // intact. Redirected uses it to choose which failure callback to make.
    request_ = Request::JoinRandom;
    return true;
}

bool RoomClient::CreateRoom(const RoomOptions& options) {
    if (room_ || !SendOp(RoomMessages::Create(options), false)) return false;
    // Creating counts as a join here, so running out of redirects is reported through
    // OnJoinRoomFailed.
    request_ = Request::Join;
    return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
    if (room_ || !SendOp(RoomMessages::Join(name), false)) return false;
    request_ = Request::Join;
    return true;
}

// room_ stays set until the service confirms with its "left" event, so InRoom() remains true for a
// while after this returns.
bool RoomClient::LeaveRoom(bool inactive) {
    return SendOp(RoomMessages::Leave(inactive), true);
}

// The local open and visible flags do not change here; they follow the service's room state event.
bool RoomClient::SetRoomOpenVisible(bool open, bool visible) {
    return SendOp(RoomMessages::SetRoom(open, visible), true);
}

bool RoomClient::IsMyTurn() const {
    if (!room_) return true;
    // On turn 2 the master may move, on turn 3 the other player.
    bool evenTurn = room_->turn % 2 == 0;
    return IsMasterClient() ? evenTurn : !evenTurn;
}

// Turn() keeps its old value until the service announces the new turn.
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
    // Zero means that no time has been taken from the service yet.
    if (serverBaseMs_ == 0) return 0;
    return serverBaseMs_ + SteadyMs(std::chrono::steady_clock::now()) - SteadyMs(localBase_);
}

void RoomClient::SyncTime(std::int64_t serverTime, std::int64_t rttMs) {
    // Assumes the answer took half the round trip: a reading of 5000 with an 80 ms round trip
    // gives 5040. From then on ServerTimeMs adds the steady time elapsed, so 250 ms later it
    // returns 5290.
    serverBaseMs_ = serverTime + rttMs / 2;
    localBase_ = std::chrono::steady_clock::now();
}

int RoomClient::Poll() {
    // Drained before the ping check, because a close handled here resets conn_ and leaves Ready,
    // and the check on state_ then keeps the ping from using a null connection.
    int handled = inbox_->Drain();
    auto now = std::chrono::steady_clock::now();
    if (state_ == State::Ready && now - lastPing_ >= kPingEvery) {
        lastPing_ = now;
        // Only the newest ping is remembered, so a late pong to an earlier one cannot spoil the
        // clock estimate.
        pingSentId_ = nextPingId_++;
        pingSentAt_ = now;
        conn_->Send(RoomMessages::Ping(pingSentId_));
    }
    return handled;
}

// Returns null outside a room or for an unknown actor; callers then ignore the event. The pointer
// does not survive a change to the player list.
RoomPlayerInfo* RoomClient::FindPlayer(int actor) {
    if (!room_) return nullptr;
    for (auto& p : room_->players)
        if (p.actor == actor) return &p;
    return nullptr;
}

// Turns one service message into state changes and listener calls. Each branch updates the
// client's state before calling the listener, so a callback that queries the client sees the new
// situation.
void RoomClient::Handle(const std::string& text) {
    auto ev = RoomMessages::Read(text);
    if (!ev) return Log("room service: dropped a message that is not an event");
    ReplyReader b(ev->body, ev->name);
    const std::string& name = ev->name;
    // Stands in for a null listener, so the branches can call `l` without checking.
    RoomListener none;
    RoomListener& l = listener_ ? *listener_ : none;
    // Every member is read before anything changes; a bad message is dropped whole.
    auto dropped = [&] {
        if (b.Good()) return false;
        Log("room service: dropped a bad event: " + b.Problem());
        return true;
    };

    if (name == Ev::kWelcome) {
        std::string userId = b.Text(Key::kUserId);
        int online = b.SmallInt(Key::kPlayersOnline);
        std::int64_t serverTime = b.Int(Key::kServerTime);
        if (dropped()) return;
        state_ = State::Ready;
        userId_ = userId;
        playersOnline_ = online;
        // No ping preceded this reading, so the round trip is taken as zero until the first pong
        // refines it.
        SyncTime(serverTime, 0);
        // Puts the first regular ping a full interval after the sign-in.
        lastPing_ = std::chrono::steady_clock::now();
        if (redirecting_) {
            // Signed in at the room's node: the game is still waiting for its room, not for a sign-in.
            redirecting_ = false;
            conn_->Send(RoomMessages::Join(std::exchange(redirectRoom_, {})));
            return;
        }
        l.OnConnectedToMaster();
    } else if (name == Ev::kPong) {
        // A pong without a player count keeps the current one.
        int online = b.SmallInt(Key::kPlayersOnline, playersOnline_);
        // Ping ids count up from 1, so the fallback of -1 matches no ping that was sent.
        std::int64_t id = b.Int(Key::kId, -1), serverTime = b.Int(Key::kServerTime);
        if (dropped()) return;
        playersOnline_ = online;
        if (id == pingSentId_)
            SyncTime(serverTime, SteadyMs(std::chrono::steady_clock::now()) - SteadyMs(pingSentAt_));
        // Cleared before the callback, so the delivery is reported once per join.
        if (id == cacheMarkId_) {
            cacheMarkId_ = 0;
            l.OnCacheDelivered();
        }
    } else if (name == Ev::kError) {
        std::string code = b.Text(Key::kCode), reason = b.Text(Key::kReason);
        std::string op = b.Text(Key::kOp, "");
        if (dropped()) return;
        // Kept because the service may close the connection next; Closed then gives this reason
        // rather than the connection's own.
        lastError_ = reason;
        l.OnError(code, reason);
        if (op == RoomWire::Op::kMove) l.OnMoveRefused(code, reason);
    } else if (name == Ev::kWarning) {
        std::string reason = b.Text(Key::kReason);
        if (dropped()) return;
        l.OnWarning(reason);
    } else if (name == Ev::kJoined) {
        // Needed because Object returns an empty object for an absent member, which would pass as
        // a nameless room with no players.
        b.Require(Key::kRoom);
        // A named local, since `r` keeps a reference to it.
        const Json room = b.Object(Key::kRoom);
        ReplyReader r = b.Inner(room, Key::kRoom);
        RoomInfo info;
        info.name = r.Text(Key::kName);
        info.maxPlayers = r.SmallInt(Key::kMaxPlayers);
        info.props = r.Object(Key::kProps);
        info.open = r.Bool(Key::kOpen, true);
        info.visible = r.Bool(Key::kVisible, true);
        info.master = r.SmallInt(Key::kMaster);
        info.turn = r.SmallInt(Key::kTurn);
        const Json players = r.List(Key::kPlayers);
        for (const auto& p : players) info.players.push_back(ReadPlayer(r, p, Key::kPlayers));
        // `b` knows nothing of problems found in `r` until this merge, so it must come before the
        // dropped() check.
        b.Merge(r);
        int actor = b.SmallInt(Key::kActor);
        if (dropped()) return;
        // Replaces any earlier room whole, which invalidates pointers obtained from Room().
        room_ = std::move(info);
        localActor_ = actor;
        // The request has been answered, so the next one may follow a full number of redirects
        // again.
        redirects_ = 0;
        // The service answers in order: this ping's pong comes after the room's event cache.
        cacheMarkId_ = nextPingId_++;
        if (conn_) conn_->Send(RoomMessages::Ping(cacheMarkId_));
        l.OnJoinedRoom();
    } else if (name == Ev::kJoinRandomFailed) {
        std::string reason = b.Text(Key::kReason);
        if (dropped()) return;
        redirects_ = 0;
        l.OnRandomJoinFailed(reason);
    } else if (name == Ev::kJoinFailed) {
        std::string reason = b.Text(Key::kReason);
        if (dropped()) return;
        redirects_ = 0;
        l.OnJoinRoomFailed(reason);
    } else if (name == Ev::kRedirect) {
        std::string problem;
        auto to = RoomMessages::ReadRedirect(ev->body, problem);
        if (!to) return Log("room service: dropped a bad event: redirect: " + problem);
        // A redirect answers a room request of a signed-in client outside a room.
        if (room_ || (state_ != State::Ready && !redirecting_))
            return Log("room service: dropped a redirect to room " + to->room +
                       (room_ ? " while in a room" : " before the sign-in"));
        Redirected(*to, l);
    } else if (name == Ev::kLeft) {
        // Reset before the callback, so the listener already sees the client outside a room and
        // can ask for another one.
        room_.reset();
        localActor_ = 0;
        l.OnLeftRoom();
    } else if (!room_) {
        // The branches below use room_ without checking it, so a new event that needs a room
        // belongs after this test and one that does not belongs before it.
        return;  // the remaining events belong to a room we have left
    } else if (name == Ev::kPlayerJoined) {
        b.Require(Key::kPlayer);
        const Json player = b.Object(Key::kPlayer);
        RoomPlayerInfo p = ReadPlayer(b, player, Key::kPlayer);
        if (dropped()) return;
        room_->players.push_back(std::move(p));
        l.OnPlayerConnected(room_->players.back());
    } else if (name == Ev::kPlayerActivity) {
        int actor = b.SmallInt(Key::kActor);
        bool inactive = b.Bool(Key::kInactive, false);
        if (dropped()) return;
        if (auto* p = FindPlayer(actor)) {
            p->inactive = inactive;
            l.OnPlayerActivityChanged(*p);
        }
    } else if (name == Ev::kPlayerLeft) {
        int actor = b.SmallInt(Key::kActor);
        if (dropped()) return;
        if (auto* p = FindPlayer(actor)) {
            // Copied because the erase destroys the element `p` points to, while the listener
            // still needs the player's details.
            RoomPlayerInfo gone = *p;
            std::erase_if(room_->players, [&](const RoomPlayerInfo& q) { return q.actor == gone.actor; });
            l.OnPlayerLeft(gone);
        }
    } else if (name == Ev::kMaster) {
        int actor = b.SmallInt(Key::kActor);
        if (dropped()) return;
        // IsMasterClient() and IsMyTurn() answer by the new master from here on, the callback
        // included.
        room_->master = actor;
        l.OnMasterClientSwitched(actor);
    } else if (name == Ev::kRoomState) {
        // A flag the event leaves out keeps its present value.
        bool open = b.Bool(Key::kOpen, room_->open), visible = b.Bool(Key::kVisible, room_->visible);
        if (dropped()) return;
        room_->open = open;
        room_->visible = visible;
    } else if (name == Ev::kProps) {
        int actor = b.SmallInt(Key::kActor);
        Json props = b.Object(Key::kProps);
        if (dropped()) return;
        // The received object replaces the player's properties rather than being merged into them.
        if (auto* p = FindPlayer(actor)) p->props = std::move(props);
    } else if (name == Ev::kTurnBegins) {
        int turn = b.SmallInt(Key::kTurn, room_->turn);
        if (dropped()) return;
        room_->turn = turn;
        l.OnTurnBegins(turn);
    } else if (name == Ev::kTurnCompleted) {
        // Completing a turn leaves room_->turn alone; the number moves on when the next turn
        // begins.
        int turn = b.SmallInt(Key::kTurn, room_->turn);
        if (dropped()) return;
        l.OnTurnCompleted(turn);
    } else if (name == Ev::kMove) {
        auto data = b.Bytes(Key::kData);
        int actor = b.SmallInt(Key::kActor), turn = b.SmallInt(Key::kTurn);
        bool finished = b.Bool(Key::kFinished, false);
        bool cached = b.Bool(Key::kCached, false);
        if (dropped()) return;
        // Tested before `finished`, so a replayed message goes to OnCachedMessage with its flag
        // and the listener can tell past from present.
        if (cached)
            l.OnCachedMessage(actor, turn, data, finished);
        else if (finished)
            l.OnPlayerFinished(actor, turn, data);
        else
            l.OnPlayerMove(actor, turn, data);
    }
}

// Moves the client to the node that holds the room: a new connection signs in there, and the
// welcome branch of Handle sends the join. The listener hears nothing unless the redirect limit is
// reached.
void RoomClient::Redirected(const RoomMessages::Redirect& to, RoomListener& l) {
    const std::string where = to.host + ":" + std::to_string(to.port);
    // With a limit of 3, three redirects in a row are followed and the fourth fails the request.
    if (redirects_ >= kMaxRedirects) {
        // The nodes keep sending the client on: the request fails where it stands.
        redirects_ = 0;
        Log("room service: gave up on room " + to.room + " after " + std::to_string(kMaxRedirects) +
            " redirects in a row (the last to " + where + ")");
        const std::string reason = "sent from node to node too often";
        if (request_ == Request::JoinRandom) return l.OnRandomJoinFailed(reason);
        return l.OnJoinRoomFailed(reason);
    }
    ++redirects_;
    Log("room service: room " + to.room + " is on " + where + ": signing in there");
    room_.reset();
    localActor_ = 0;
    cacheMarkId_ = 0;
    // An error from the old node must not be given as the cause if the new connection fails.
    lastError_.clear();
    // Moved out first because Open assigns conn_, and the old connection is still needed for its
    // Close.
    std::shared_ptr<WsConnection> old = std::move(conn_);
    // A new generation first: whatever the old connection still delivers, its close included, is dropped.
    Open(to.host, to.port);
    if (old) old->Close();
    // Until the new node's welcome arrives, SendOp refuses requests and Poll sends no pings,
    // though IsConnected() stays true.
    state_ = State::Connecting;
    redirecting_ = true;
    redirectRoom_ = to.room;
}

void RoomClient::Log(const std::string& line) const {
    if (log_) log_(line);
}

// Resets everything tied to the connection and then makes a single listener call. Since state_ is
// already Disconnected by then, the listener may call ConnectToRegion from inside the callback.
void RoomClient::Closed(const std::string& reason, bool clean) {
    // Lost on the way to a room's node: to the game the connection it had is lost.
    bool wasReady = state_ == State::Ready || redirecting_;
    state_ = State::Disconnected;
    redirecting_ = false;
    redirectRoom_.clear();
    redirects_ = 0;
    room_.reset();
    localActor_ = 0;
    conn_.reset();
    RoomListener none;
    RoomListener& l = listener_ ? *listener_ : none;
    if (clean) return l.OnDisconnected();
    // The service's last error says more than the transport's close reason, so it wins when there
    // is one. The "connection lost" prefix marks a client that had already signed in, as opposed
    // to a first attempt that failed.
    std::string cause = !lastError_.empty() ? lastError_ : reason;
    l.OnConnectionFail(wasReady ? "connection lost: " + cause : cause);
}

}  // namespace turfswap
