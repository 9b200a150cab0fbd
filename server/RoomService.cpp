/*
 * Runs the rooms of one node: who is connected, who sits where, and what the players are told.
 * Received parses a message and Dispatch picks the operation; a thrown refusal or parse error
 * comes back to Received, which answers it. Operations change a Room, hand the change to the
 * journal if there is one, and broadcast it; changes that affect joining also go through Reindex.
 * A join that waits for a record or a journal holds its place through joining and seats_ until the
 * callback comes. Tick enforces the time limits. There are no locks, so calls and callbacks must
 * come on one thread.
 */
#include "server/RoomService.h"

#include "protocol/JsonFields.h"
#include "protocol/RoomWire.h"
#include "server/NameText.h"
#include "server/Refusal.h"
#include "server/RoomServiceClient.h"
#include "server/SharedRooms.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace turfswap::server {

namespace {
using namespace RoomNames;
using Json = nlohmann::json;
using Wire = RoomWire;

// Limits the walk over the connections in Tick to once a second, however often Tick runs.
constexpr std::int64_t kIdleSweepMs = 1000;
constexpr std::int64_t kMsPerSecond = 1000;
}  // namespace

int RoomService::ActorOf(const Client& c) {
    return c.actor;
}

const std::string& RoomService::UserOf(const Client& c) {
    return c.userId;
}

RoomService::RoomService(const ServerSettings& settings, TokenCheck tokenCheck, Hooks hooks, Clock clock)
    : settings_(settings),
      tokenCheck_(std::move(tokenCheck)),
      hooks_(std::move(hooks)),
      clock_(std::move(clock)),
      regions_(settings.Regions()),
      names_(std::random_device{}()) {}

RoomService::~RoomService() = default;

std::int64_t RoomService::NowMs() const {
    return clock_.NowMs();
}

const Room* RoomService::FindRoom(const std::string& name) const {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// Ids count up and are not used again, so a callback that kept the id of a closed connection finds
// nothing instead of somebody else. The peer is a plain pointer here and must live until Closed.
// From now on the connection counts in clients_, signed in or not.
std::uint64_t RoomService::Opened(RoomPeer* peer) {
    std::uint64_t id = nextClient_++;
    auto c = std::make_unique<Client>();
    c->id = id;
    c->peer = peer;
    c->heardMs = NowMs();
    clients_.emplace(id, std::move(c));
    awaitingHello_.emplace(id, NowMs());
    return id;
}

void RoomService::Heard(std::uint64_t id) {
    if (auto it = clients_.find(id); it != clients_.end()) it->second->heardMs = NowMs();
}

// Ends a connection, whether the peer went or Drop threw it out; a second call finds no client and
// does nothing. The seat held for a pending join is given back first, then the player leaves its
// room as inactive and may return within its time-to-live. The client is erased last because c
// refers to it.
void RoomService::Closed(std::uint64_t id) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& c = *it->second;
    awaitingHello_.erase(id);
    if (!c.joining.empty()) Unseat(c.userId, c.joining);
    Depart(c, true);
    if (c.signedIn) {
        auto u = byUser_.find(c.userId);
        // The entry may belong to a newer connection of the same user, whose sign-in must stay.
        if (u != byUser_.end() && u->second == id) {
            byUser_.erase(u);
            if (shared_) shared_->SignedOut(c.userId, id);
        }
    }
    clients_.erase(it);
}

void RoomService::Send(Client& c, const Json& ev) {
    c.peer->Send(JsonFields::Dump(ev));
}

void RoomService::Fail(Client& c, const std::string& op, const std::string& code, const std::string& reason) {
    Send(c, {{Key::kEv, Ev::kError}, {Key::kOp, op}, {Key::kCode, code}, {Key::kReason, reason}});
}

// Closed erases the client, so c is gone after this call and the caller must not touch it again.
// The error is sent before the close so that the client learns why.
void RoomService::Drop(Client& c, const std::string& code, const std::string& reason) {
    Fail(c, "", code, reason);
    c.peer->Close(reason);
    Closed(c.id);
}

// A Refusal answers a well-formed request that the present state does not allow, and costs no
// strike; other exceptions mean a malformed message and do. op lives outside the try so that the
// error can name the operation once it has been read; before that it is empty.
void RoomService::Received(std::uint64_t id, const std::string& text) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& c = *it->second;
    c.heardMs = NowMs();
    std::string op;
    try {
        // Checked before parsing, so an oversized text costs no parse.
        if (text.size() > static_cast<std::size_t>(settings_.Int("max-message")))
            throw FieldError("message too large");
        Json msg = Json::parse(text);
        if (!msg.is_object()) throw FieldError("a message is a JSON object");
        op = JsonFields::Text(msg, Wire::kOp);
        if (!c.signedIn && op != Op::kHello)
            return Drop(c, Code::kNotSignedIn, std::string("sign in with \"") + Op::kHello + "\" first");
        Dispatch(c, op, msg);
    } catch (const Refusal<const char*>& r) {
        Fail(c, op, r.error, r.reason);
    } catch (const std::exception& e) {  // malformed: bad JSON, a bad field, an unknown operation
        // Before sign-in only a good "hello" is taken: anything else ends the connection.
        if (!c.signedIn) return Drop(c, Code::kBadMessage, e.what());
        Fail(c, op, Code::kBadMessage, e.what());
        if (++c.strikes >= Wire::kMaxStrikes) Drop(c, Code::kTooManyErrors, "too many bad messages");
    }
}

void RoomService::Dispatch(Client& c, const std::string& op, const Json& msg) {
    if (op == Op::kHello) return Hello(c, msg);
    if (op == Op::kPing) {
        Json pong = {
            {Key::kEv, Ev::kPong}, {Key::kServerTime, NowMs()}, {Key::kPlayersOnline, PlayersOnline()}};
        if (msg.contains(Key::kId)) pong[Key::kId] = JsonFields::Int(msg, Wire::kPingId);
        return Send(c, pong);
    }
    if (op == Op::kSetProps) return SetProps(c, msg);
    if (op == Op::kJoinRandom) return JoinRandom(c, msg);
    if (op == Op::kCreate) return Create(c, msg);
    if (op == Op::kJoin) return JoinNamed(c, msg);
    if (op == Op::kLeave) return Leave(c, JsonFields::Bool(msg, Wire::kInactive));
    if (op == Op::kSetRoom) return SetRoom(c, msg);
    if (op == Op::kBeginTurn) return BeginTurn(c);
    if (op == Op::kMarkFinished) return MarkFinished(c, msg);
    if (op == Op::kMove) return Move(c, msg);
    if (op == Op::kClearHistory) return ClearHistory(c);
    throw FieldError("unknown operation \"" + op + "\"");
}

// Signs a connection in. The checks come before the first change, so a wrong version, region or
// token leaves the user's earlier connection alone; that one is dropped only after they have
// passed. A bad field throws, and Received then drops this connection because it is not signed in
// yet.
void RoomService::Hello(Client& c, const Json& msg) {
    if (c.signedIn) throw Refusal{Code::kAlreadySignedIn, "this connection is signed in already"};
    std::string version = JsonFields::Text(msg, Wire::kHelloVersion);
    std::string region = JsonFields::Text(msg, Wire::kRegion);
    std::string user = JsonFields::Text(msg, Wire::kUsername);
    std::string token = JsonFields::Text(msg, Wire::kToken);
    // The name is text of up to kName.maxLen characters, not bytes.
    auto name =
        NameText::Check(JsonFields::Text(msg, {Wire::kName.name, 0, SIZE_MAX, false}), 0, Wire::kName.maxLen);
    if (!name.refusal.empty())
        throw FieldError(std::string("field \"") + Wire::kName.name + "\": " + name.refusal);
    const std::string& ours = settings_.Text("app-version");
    if (version != ours)
        return Drop(c, Code::kVersionMismatch,
                    "this service runs version " + ours + " and the game is version " + version +
                        ": update the game");
    if (std::find(regions_.begin(), regions_.end(), region) == regions_.end())
        return Drop(c, Code::kUnknownRegion, "no region \"" + region + "\" on this service");
    auto tokenUser = tokenCheck_(token);
    if (!tokenUser || *tokenUser != user)
        return Drop(c, Code::kAuthenticationFailed, "the token is not valid for this username");
    // This connection is in clients_ already, hence > and not >=: with max-clients at 100 the
    // hundredth gets in and the next one does not.
    if (clients_.size() > static_cast<std::size_t>(settings_.Int("max-clients")))
        return Drop(c, Code::kServerFull, "the service is full; try again later");
    // Dropping the old connection runs Closed, which clears its byUser_ entry and, if the room has
    // a player time-to-live, leaves its player there as inactive. It must happen before byUser_
    // gets the new id; the new connection can then join the room again on the same place.
    if (auto old = byUser_.find(user); old != byUser_.end()) {
        if (auto oc = clients_.find(old->second); oc != clients_.end())
            Drop(*oc->second, Code::kReplaced, "signed in again from another connection");
    }
    c.signedIn = true;
    awaitingHello_.erase(c.id);
    c.userId = user;
    c.name = name.text.empty() ? user : name.text;
    c.region = region;
    byUser_[user] = c.id;
    if (shared_) shared_->SignedIn(user, c.id);
    Send(c, {{Key::kEv, Ev::kWelcome},
             {Key::kUserId, c.userId},
             {Key::kName, c.name},
             {Key::kRegion, region},
             {Key::kVersion, ours},
             {Key::kPlayersOnline, PlayersOnline()},
             {Key::kServerTime, NowMs()}});
}

// The sent properties overwrite or extend the old ones. The limit is tested on the result before
// c.props changes, so a refused call leaves the old set whole. The journal and the room get the
// merged set, not just the change.
void RoomService::SetProps(Client& c, const Json& msg) {
    Json merged = c.props.is_object() ? c.props : Json::object();
    Json props = JsonFields::Props(msg, Wire::kProps);
    merged.update(props);
    if (merged.size() > Wire::kMaxProps)
        throw Refusal{Code::kTooManyProps,
                      "a player has at most " + std::to_string(Wire::kMaxProps) + " properties"};
    c.props = std::move(merged);
    if (Room* room = RoomOf(c)) {
        if (RoomPlayer* p = room->ByActor(c.actor)) {
            p->props = c.props;
            if (journal_) journal_->Append(*room, RoomJournal::Props(c.actor, c.props));
        }
        Broadcast(*room, {{Key::kEv, Ev::kProps}, {Key::kActor, c.actor}, {Key::kProps, c.props}});
    }
}

// Finds the room by name on each call instead of keeping a pointer, so a room that has ended reads
// as null.
Room* RoomService::RoomOf(Client& c) {
    if (c.room.empty()) return nullptr;
    auto it = rooms_.find(c.room);
    return it == rooms_.end() ? nullptr : it->second.get();
}

Room& RoomService::InRoom(Client& c, const std::string& op) {
    Room* room = RoomOf(c);
    if (!room) throw Refusal{Code::kNotInRoom, "\"" + op + "\" needs a room; join one first"};
    return *room;
}

// Takes the fitting room with the lowest order, so rooms opened earlier fill first. A search for
// two of a room's three listed properties has no index key of its own, so with two or more
// properties a miss is followed by a scan of the open rooms. The loops return with Enter, because
// it reindexes the room and so changes the map being walked.
void RoomService::JoinRandom(Client& c, const Json& msg) {
    if (Busy(c)) throw Refusal{Code::kAlreadyInRoom, "leave the current room first"};
    Json expected = JsonFields::Props(msg, Wire::kExpected);
    int maxPlayers =
        static_cast<int>(JsonFields::Int(msg, Wire::kJoinMaxPlayers.UpTo(settings_.Int("max-room-players"))));
    // The index answers the game's searches (all or one of the listed
    // properties, a fixed player limit); anything else scans the open rooms.
    bool indexed = maxPlayers > 0;
    // Something empty to refer to when no bucket exists, so that candidates can be a reference and
    // no map is copied.
    static const std::map<std::uint64_t, Room*> kNone;
    auto bucket = indexed ? joinable_.find(MatchKey(c.region, maxPlayers, expected)) : joinable_.end();
    const auto& candidates = !indexed ? allJoinable_ : bucket == joinable_.end() ? kNone : bucket->second;
    for (auto& [order, room] : candidates)
        if (room->region == c.region && room->Matches(expected, maxPlayers)) return Enter(c, *room, false);
    if (indexed && expected.size() >= 2) {
        for (auto& [order, room] : allJoinable_)
            if (room->region == c.region && room->Matches(expected, maxPlayers))
                return Enter(c, *room, false);
    }
    // None here: another node's, when the search is one the other nodes list their rooms under.
    if (shared_ && indexed) return TakeElsewhere(c, MatchKey(c.region, maxPlayers, expected));
    Send(c, {{Key::kEv, Ev::kJoinRandomFailed}, {Key::kReason, kNoRoomMatches}});
}

// Draws names until one is not in use by a room held here.
std::string RoomService::NewRoomName() {
    static const std::string kAlphabet = Wire::kRoomNameAlphabet;
    for (;;) {
        std::string name;
        for (std::size_t i = 0; i < Wire::kRoomNameLength; ++i)
            name += kAlphabet[names_() % kAlphabet.size()];
        if (!rooms_.count(name)) return name;
    }
}

// With rooms-per-account at 3, an account with 3 seats is refused and one with 2 goes on; no entry
// in seats_ counts as none. The room is filled before rooms_ or the journal is touched, so a bad
// field throws with nothing to undo.
void RoomService::Create(Client& c, const Json& msg) {
    if (Busy(c)) throw Refusal{Code::kAlreadyInRoom, "leave the current room first"};
    // Rooms left to their time-to-lives count too: one account cannot hoard them.
    if (auto n = seats_.find(c.userId); n != seats_.end() && n->second >= settings_.Int("rooms-per-account"))
        throw Refusal{Code::kTooManyRooms, TooManyRooms(n->second)};
    auto room = std::make_unique<Room>();
    room->maxPlayers = static_cast<int>(
        JsonFields::Int(msg, Wire::kCreateMaxPlayers.UpTo(settings_.Int("max-room-players"))));
    room->playerTtlMs = JsonFields::Int(msg, Wire::kPlayerTtl.UpTo(settings_.Int("max-player-ttl")));
    room->emptyTtlMs = JsonFields::Int(msg, Wire::kEmptyRoomTtl.UpTo(settings_.Int("max-empty-ttl")));
    room->props = JsonFields::Props(msg, Wire::kProps);
    room->lobbyKeys = JsonFields::Names(msg, Wire::kLobbyProps);
    // The account's rooms on the other nodes count too.
    if (shared_) return CountThenCreate(c, std::move(room));
    Open(c, std::move(room));
}

// The Created entry has to be appended before Enter adds the first player, since the entries are
// replayed in order. r refers to the Room itself, which stays where it is when its unique_ptr
// moves into rooms_.
void RoomService::Open(Client& c, std::unique_ptr<Room> room) {
    room->name = NewRoomName();
    room->region = c.region;
    room->order = nextRoomOrder_++;
    Room& r = *room;
    rooms_.emplace(r.name, std::move(room));
    if (journal_) journal_->Append(r, RoomJournal::Created(r));
    if (shared_) MakeShared(r);
    Enter(c, r, true);
}

void RoomService::JoinNamed(Client& c, const Json& msg) {
    if (Busy(c)) throw Refusal{Code::kAlreadyInRoom, "leave the current room first"};
    std::string name = JsonFields::Text(msg, Wire::kRoom);
    // A room this node does not hold lives on another node, which the client is sent to, or
    // on one that died, whose room this node takes over (LocateElsewhere).
    if (!rooms_.count(name) && shared_) return LocateElsewhere(c, name);
    if (!rooms_.count(name) && journal_) return TakeOver(c, name);
    JoinHere(c, name);
}

// A user who already has a place, say the inactive second player of a two-player room, gets back
// in even if the room is closed or full. A room of another region is answered like one that does
// not exist.
void RoomService::JoinHere(Client& c, const std::string& name) {
    auto it = rooms_.find(name);
    auto fail = [&](const std::string& reason) {
        Send(c, {{Key::kEv, Ev::kJoinFailed}, {Key::kRoom, name}, {Key::kReason, reason}});
    };
    if (it == rooms_.end() || it->second->region != c.region) return fail(kNoSuchRoom);
    Room& room = *it->second;
    if (!room.ByUser(c.userId)) {
        if (!room.open) return fail("the room is closed");
        if (!room.HasRoom()) return fail("the room is full");
    }
    Enter(c, room, false);
}

// Asks the journal and returns; the answer comes to TakenOver. The callback carries the id and not
// the Client, which may be gone by then.
void RoomService::TakeOver(Client& c, const std::string& name) {
    // The place is held while the journal is asked, as while a match's record is stored.
    c.joining = name;
    ++seats_[c.userId];
    journal_->TakeOver(
        name, [this, id = c.id, name](RoomJournal::Claim claim) { TakenOver(id, name, std::move(claim)); });
}

void RoomService::TakenOver(std::uint64_t id, const std::string& name, RoomJournal::Claim claim) {
    // Rebuilt even when the joiner went meanwhile: the other player may still come.
    if (claim.outcome == RoomJournal::Claim::Outcome::Taken && !rooms_.count(name) &&
        !Adopt(name, claim.entries))
        claim = {RoomJournal::Claim::Outcome::Failed, {}, {}, "its journal does not make the room again"};
    auto client = clients_.find(id);
    if (client == clients_.end() || client->second->joining != name) return;  // Closed gave the seat back
    Client& c = *client->second;
    c.joining.clear();
    // The place held while asking; the shared seats are the room's own business.
    UnseatHere(c.userId);
    // Asks rooms_ and not the outcome: when two clients want the same room, the first claim takes
    // it, and the second may find this node as the owner and come back as Missing although the
    // room is now here to join.
    if (rooms_.count(name)) return JoinHere(c, name);
    std::string reason = "no room of that name";
    if (claim.outcome == RoomJournal::Claim::Outcome::Alive)
        reason = "the room is on the node at " + claim.address;
    if (claim.outcome == RoomJournal::Claim::Outcome::Failed)
        reason = "the room cannot be reached now: " + claim.reason;
    Send(c, {{Key::kEv, Ev::kJoinFailed}, {Key::kRoom, name}, {Key::kReason, reason}});
}

// Lets a client in, at once or after a match record is stored. The slow path is for a new second
// player of a two-player room without a record; a returning player, or one who joins after the
// record was kept, goes straight to Seat.
void RoomService::Enter(Client& c, Room& room, bool created) {
    const auto& players = room.Players();
    if (room.maxPlayers == 2 && players.size() == 1 && !room.gameRecorded && !room.ByUser(c.userId) &&
        hooks_.gameStarted) {
        // This join starts a match: its record is stored before anyone hears of it.
        room.gameRecorded = true;
        // gameRecorded is true already while the store is asked, so a further join does not store
        // a second record; heldFor names the user whose join is pending. Recorded clears the hold,
        // and also the flag if storing fails.
        room.heldFor = c.userId;
        c.joining = room.name;
        TakeSeat(c.userId, room);
        Reindex(room);
        GameRecord g;
        g.idGame = room.name;
        g.player1 = players[0].userId;
        g.player2 = c.userId;
        auto size = room.props.find(Wire::Prop::kGridSize);
        // A missing or non-integer size goes into the record as 0.
        g.gridSize = size != room.props.end() && size->is_number_integer() ? size->get<int>() : 0;
        g.createdAt = NowMs();
        // Captures the id and the name, not references: client and room may both be gone when the
        // answer comes.
        hooks_.gameStarted(g,
                           [this, id = c.id, name = room.name](bool stored) { Recorded(id, name, stored); });
        return;
    }
    Seat(c, room, created);
}

// The room's part comes first, whether or not the joiner is still there: the hold ends, and a
// failed store clears gameRecorded so that the next join tries again. If the record was stored but
// the joiner went, the flag stays and the next player is seated without a second record.
void RoomService::Recorded(std::uint64_t id, const std::string& roomName, bool stored) {
    auto room = rooms_.find(roomName);
    auto client = clients_.find(id);
    bool waiting = client != clients_.end() && client->second->joining == roomName;
    if (room != rooms_.end()) {
        room->second->heldFor.clear();
        if (!stored) room->second->gameRecorded = false;
        if (stored && journal_) journal_->Append(*room->second, RoomJournal::Recorded());
        Reindex(*room->second);
    }
    if (!waiting) return;  // the client went meanwhile (Closed gave its seat back)
    Client& c = *client->second;
    c.joining.clear();
    // Gives back the seat held since Enter; Seat counts it anew for a new player. An account with
    // no other room goes from 1 to 0 and back to 1, or stays at 0 when the join fails.
    Unseat(c.userId, roomName);
    // The ended room is tested first, so past the failure return the iterator can be used.
    const char* failure = room == rooms_.end() ? "the room has ended"
                          : !stored            ? "the match could not be recorded; try again"
                                               : nullptr;
    if (failure)
        return Send(c, {{Key::kEv, Ev::kJoinFailed}, {Key::kRoom, roomName}, {Key::kReason, failure}});
    Seat(c, *room->second, false);
}

// Counts one more place for the account, for a seated player or for a join still waiting. It must
// be matched by an Unseat, or rooms-per-account would count a place nobody holds.
void RoomService::TakeSeat(const std::string& userId, const Room& room) {
    ++seats_[userId];
    if (shared_ && room.shared) shared_->Seat(userId, room.name);
}

// Gives back a place in this node's count alone. An account that reaches zero is erased, so seats_
// holds just the accounts with a place.
void RoomService::UnseatHere(const std::string& userId) {
    auto it = seats_.find(userId);
    if (it != seats_.end() && --it->second <= 0) seats_.erase(it);
}

void RoomService::Unseat(const std::string& userId, const std::string& roomName) {
    UnseatHere(userId);
    if (shared_) shared_->Unseat(userId, roomName);
}

// Puts the player in the room, on the place it left or on a new one. A returning player keeps its
// actor number and its counted seat, so TakeSeat runs for new players only. The others hear of it
// by events, while c gets the whole room in one Joined event, which already names the master.
void RoomService::Seat(Client& c, Room& room, bool created) {
    RoomPlayer* p = room.ByUser(c.userId);
    bool back = p != nullptr;
    if (back) {
        p->client = c.id;
        p->inactiveSinceMs = -1;
        p->name = c.name;
        p->props = c.props;
        if (journal_) journal_->Append(room, RoomJournal::Active(*p));
    } else {
        p = &room.Add(c.userId, c.name, c.props, c.id);
        TakeSeat(c.userId, room);
        if (journal_) journal_->Append(room, RoomJournal::Added(*p));
    }
    c.room = room.name;
    c.actor = p->actor;
    // -1 means somebody is active; AfterDeparture starts the clock again when the last one goes.
    room.emptySinceMs = -1;
    bool masterChanged = room.ElectMaster();
    if (back)
        Broadcast(room, {{Key::kEv, Ev::kPlayerActivity}, {Key::kActor, c.actor}, {Key::kInactive, false}},
                  c.id);
    else
        Broadcast(room, {{Key::kEv, Ev::kPlayerJoined}, {Key::kPlayer, PlayerJson(*p)}}, c.id);
    if (masterChanged && room.ActiveCount() > 1)
        Broadcast(room, {{Key::kEv, Ev::kMaster}, {Key::kActor, room.Master()}}, c.id);
    Send(c, {{Key::kEv, Ev::kJoined},
             {Key::kCreated, created},
             {Key::kActor, c.actor},
             {Key::kRoom, RoomJson(room)}});
    // Sent after Joined, so the client knows the room before the moves arrive. They go in cache
    // order and to this client alone.
    for (const auto& m : room.Cache()) Send(c, MoveJson(m, true));

    const auto& players = room.Players();
    // The room's own board once both players are in (the record was kept before the join).
    if (room.maxPlayers == 2 && players.size() == 2) StartMatch(room);
    // Tick looks for expired players in watched rooms alone, so a room leaves the set once nobody
    // in it is away.
    bool anyInactive = std::any_of(players.begin(), players.end(), [](auto& q) { return q.client == 0; });
    if (!anyInactive) watched_.erase(room.name);
    Reindex(room);
}

// InRoom is called for its refusal when there is no room. Depart may destroy the room, so nothing
// of it is used afterwards.
void RoomService::Leave(Client& c, bool inactive) {
    InRoom(c, Op::kLeave);
    Depart(c, inactive);
    Send(c, {{Key::kEv, Ev::kLeft}, {Key::kInactive, inactive}});
}

// Takes c out of its room, for Leave and for Closed. c.room is cleared first, so a second call
// finds nothing to do. A place that is bound to another connection by now is left alone.
void RoomService::Depart(Client& c, bool inactive) {
    Room* room = RoomOf(c);
    c.room.clear();
    if (!room) return;
    RoomPlayer* p = room->ByActor(c.actor);
    int actor = c.actor;
    c.actor = 0;
    if (!p || p->client != c.id) return;
    // A player who may still come back loses the match only when its time-to-live runs out.
    const bool mayComeBack = inactive && room->playerTtlMs > 0;
    // With playerTtlMs at 0 even a lost connection removes the player. The forfeit comes before
    // the removal, while the actor still has its place in the room.
    if (!mayComeBack) Forfeit(*room, actor);
    if (mayComeBack) {
        p->client = 0;
        p->inactiveSinceMs = NowMs();
        if (journal_) journal_->Append(*room, RoomJournal::Inactive(actor));
        Broadcast(*room, {{Key::kEv, Ev::kPlayerActivity}, {Key::kActor, actor}, {Key::kInactive, true}});
    } else {
        room->Remove(actor);
        if (journal_) journal_->Append(*room, RoomJournal::Removed(actor));
        Unseat(c.userId, room->name);
        Broadcast(*room, {{Key::kEv, Ev::kPlayerLeft}, {Key::kActor, actor}});
    }
    AfterDeparture(*room);
}

// Settles a room after somebody went. It may destroy the room, so the caller must not use it
// afterwards. emptySinceMs is set once, when the last active player goes, and an emptyTtlMs of 0
// ends the room right then. A room that stays is watched, so that Tick can end the waiting.
void RoomService::AfterDeparture(Room& room) {
    if (room.ElectMaster()) Broadcast(room, {{Key::kEv, Ev::kMaster}, {Key::kActor, room.Master()}});
    if (room.Players().empty()) return DestroyRoom(room.name);
    if (room.ActiveCount() == 0) {
        if (room.emptySinceMs < 0) room.emptySinceMs = NowMs();
        if (room.emptyTtlMs == 0) return DestroyRoom(room.name);
    }
    watched_.insert(room.name);
    Reindex(room);
}

// name may refer to room.name itself, as when AfterDeparture calls this, so the erase that frees
// the room has to be the last step.
void RoomService::DestroyRoom(const std::string& name) {
    auto it = rooms_.find(name);
    if (it == rooms_.end()) return;
    Room& room = *it->second;
    // A match whose room ends undecided (nobody active is left) is lost by who went away first.
    const RoomPlayer* first = nullptr;
    // With one player away since 1000 and the other since 4000, first ends up as the one from
    // 1000, who forfeits.
    for (const auto& p : room.Players())
        if (p.client == 0 && (!first || p.inactiveSinceMs < first->inactiveSinceMs)) first = &p;
    if (first) Forfeit(room, first->actor);
    // The moves are handed over while the room and its cache still exist, and for recorded matches
    // alone.
    if (room.gameRecorded && hooks_.roomEnded) hooks_.roomEnded(name, room.CacheText());
    if (journal_) journal_->Ended(name);
    // Players still waiting out their time-to-live hold seats too; without this they would stay
    // counted against their accounts.
    for (const auto& p : room.Players()) Unseat(p.userId, name);
    Unindex(room);
    if (shared_ && room.shared) shared_->Ended(name, room.listedKeys);
    watched_.erase(name);
    playing_.erase(name);
    rooms_.erase(it);
}

// A Json object keeps its keys sorted, so the same properties give the same key in whatever order
// a client sent them.
std::string RoomService::MatchKey(const std::string& region, int maxPlayers, const Json& props) {
    return region + "\n" + std::to_string(maxPlayers) + "\n" + JsonFields::Dump(props);
}

// Works from the keys noted when the room was indexed, not from its present properties, which may
// differ by now. A bucket left empty is erased with its key.
void RoomService::Unindex(Room& room) {
    for (const auto& key : room.indexKeys) {
        auto it = joinable_.find(key);
        if (it == joinable_.end()) continue;
        it->second.erase(room.order);
        if (it->second.empty()) joinable_.erase(it);
    }
    room.indexKeys.clear();
    allJoinable_.erase(room.order);
}

// Takes the room out and, if a search without wishes would match it, puts it back under its
// present keys; call it after a change that affects who can join. With the listed properties mode
// 1 and map 7 there are four keys: no property, both, mode alone and map alone.
void RoomService::Reindex(Room& room) {
    Unindex(room);
    if (!room.Matches(Json::object(), 0)) return SyncListing(room);
    Json listed = Json::object();
    for (const auto& k : room.lobbyKeys)
        if (auto it = room.props.find(k); it != room.props.end()) listed[k] = *it;
    room.indexKeys.push_back(MatchKey(room.region, room.maxPlayers, Json::object()));
    // With a single listed property the loop below makes this same key, so adding it here too
    // would store it twice.
    if (listed.size() >= 2) room.indexKeys.push_back(MatchKey(room.region, room.maxPlayers, listed));
    for (const auto& [k, v] : listed.items())
        room.indexKeys.push_back(MatchKey(room.region, room.maxPlayers, Json{{k, v}}));
    for (const auto& key : room.indexKeys) joinable_[key][room.order] = &room;
    allJoinable_[room.order] = &room;
    SyncListing(room);
}

void RoomService::Tick() {
    std::int64_t now = NowMs();
    RunTurnClocks(now);
    if (shared_) KeepShared(now);
    // Connections that never sign in do not get to keep their place.
    while (!awaitingHello_.empty() && now - awaitingHello_.begin()->second >= Wire::kHelloTimeoutMs) {
        auto it = clients_.find(awaitingHello_.begin()->first);
        if (it == clients_.end()) {
            awaitingHello_.erase(awaitingHello_.begin());
            continue;
        }
        // Drop runs Closed, which erases this entry from awaitingHello_, and so the loop moves on
        // to the next.
        Drop(*it->second, Code::kSignInTimeout, std::string("no \"") + Op::kHello + "\" in time");
    }
    // Connections that say nothing for the idle time go; the game pings every few seconds.
    if (now - lastIdleSweepMs_ >= kIdleSweepMs) {
        lastIdleSweepMs_ = now;
        std::int64_t idleMs = settings_.Int("idle-timeout") * kMsPerSecond;
        // Collected first, because Drop erases from clients_, which the loop is still walking.
        std::vector<std::uint64_t> silent;
        for (const auto& [id, c] : clients_)
            if (now - c->heardMs >= idleMs) silent.push_back(id);
        for (auto id : silent)
            if (auto it = clients_.find(id); it != clients_.end())
                Drop(*it->second, Code::kIdleTimeout,
                     "nothing heard for " + std::to_string(settings_.Int("idle-timeout")) + " s");
    }
    // A copy, because the body and DestroyRoom erase from watched_.
    std::vector<std::string> names(watched_.begin(), watched_.end());
    for (const auto& name : names) {
        auto it = rooms_.find(name);
        if (it == rooms_.end()) {
            watched_.erase(name);
            continue;
        }
        Room& room = *it->second;
        // Collected first, because Remove changes the list being walked. A player away since 5000
        // with a playerTtlMs of 10000 goes at the first Tick from 15000 on.
        std::vector<int> expired;
        for (const auto& p : room.Players())
            if (p.client == 0 && now - p.inactiveSinceMs >= room.playerTtlMs) expired.push_back(p.actor);
        for (int actor : expired) {
            // Forfeit and Unseat still need the player, so Remove comes after both.
            Forfeit(room, actor);
            Unseat(room.ByActor(actor)->userId, room.name);
            room.Remove(actor);
            if (journal_) journal_->Append(room, RoomJournal::Removed(actor));
            Broadcast(room, {{Key::kEv, Ev::kPlayerLeft}, {Key::kActor, actor}});
        }
        // With nobody active the room ends once emptyTtlMs has passed, even if a player's own
        // time-to-live is longer.
        if (room.Players().empty() ||
            (room.ActiveCount() == 0 && now - room.emptySinceMs >= room.emptyTtlMs)) {
            DestroyRoom(name);
            continue;
        }
        const auto& players = room.Players();
        bool anyInactive = std::any_of(players.begin(), players.end(), [](auto& q) { return q.client == 0; });
        if (!anyInactive && room.ActiveCount() > 0) watched_.erase(name);
        // A player whose time ran out may have freed a place, so the room's index keys are worked
        // out again.
        Reindex(room);
    }
}

// The present values serve as defaults, so a client may send just one of the two.
void RoomService::SetRoom(Client& c, const Json& msg) {
    Room& room = InRoom(c, Op::kSetRoom);
    room.open = JsonFields::Bool(msg, Wire::kOpen.Or(room.open));
    room.visible = JsonFields::Bool(msg, Wire::kVisible.Or(room.visible));
    if (journal_) journal_->Append(room, RoomJournal::RoomState(room));
    Reindex(room);
    Broadcast(room, {{Key::kEv, Ev::kRoomState}, {Key::kOpen, room.open}, {Key::kVisible, room.visible}});
}

// In a room without a board the master client paces the turns. With a board its call is a request,
// and the turn starts only if MayBeginTurn agrees.
void RoomService::BeginTurn(Client& c) {
    Room& room = InRoom(c, Op::kBeginTurn);
    if (room.Master() != c.actor) throw Refusal{Code::kNotMaster, "only the master client begins a turn"};
    if (room.board) {
        if (MayBeginTurn(c, room)) StartNextTurn(room);
        return;
    }
    const int turn = room.BeginTurn();
    if (journal_) journal_->Append(room, RoomJournal::TurnBegun(turn));
    Broadcast(room, {{Key::kEv, Ev::kTurnBegins}, {Key::kTurn, turn}});
}

// The master may report for another player as well as for itself. On an undecided board the player
// on turn is the exception, since otherwise its turn could be finished without a move.
void RoomService::MarkFinished(Client& c, const Json& msg) {
    Room& room = InRoom(c, Op::kMarkFinished);
    int actor = static_cast<int>(JsonFields::Int(msg, Wire::kActor));
    if (room.Master() != c.actor)
        throw Refusal{Code::kNotMaster, "only the master client marks a player finished"};
    if (!room.ByActor(actor))
        throw Refusal{Code::kNoSuchPlayer, "no player " + std::to_string(actor) + " in the room"};
    if (room.board && !room.decided && room.SeatOf(actor) == room.PlayerOfTurn())
        throw Refusal{Code::kMoverFinishes, "player " + std::to_string(room.PlayerOfTurn()) +
                                                " is on turn; only its move finishes turn " +
                                                std::to_string(room.Turn())};
    const bool completed = room.MarkFinished(actor);
    // Written even when the turn is not complete yet, so that a rebuilt room knows who has
    // finished.
    if (journal_) journal_->Append(room, RoomJournal::Finished(actor));
    if (completed) Broadcast(room, {{Key::kEv, Ev::kTurnCompleted}, {Key::kTurn, room.Turn()}});
}

// A move passes the board first, then the room's cache, then the journal, and is broadcast last,
// so what the players see has been handed to the journal before.
void RoomService::Move(Client& c, const Json& msg) {
    Room& room = InRoom(c, Op::kMove);
    std::vector<std::uint8_t> data = JsonFields::Bytes(msg, Wire::kData);
    bool finished = JsonFields::Bool(msg, Wire::kFinished);
    auto limit = static_cast<std::size_t>(settings_.Int("event-cache"));
    // A room with a board relays only what its board accepts.
    if (!PlayOnBoard(c, room, data, finished, limit)) return;
    // data is moved away here; from now on the move is read from the end of the cache, where Relay
    // has put it.
    const auto relayed = room.Relay(c.actor, std::move(data), finished, limit);
    const bool kept =
        relayed == Room::MoveResult::Relayed || relayed == Room::MoveResult::RelayedAndCompleted;
    if (kept && journal_) journal_->Append(room, RoomJournal::Moved(room.Cache().back(), room.refused));
    switch (relayed) {
        // Answered with a warning and not an exception, so it reaches the client as no error and
        // costs no strike.
        case Room::MoveResult::AlreadyFinished:
            return Send(c,
                        {{Key::kEv, Ev::kWarning},
                         {Key::kOp, Op::kMove},
                         {Key::kReason, "a finished message was sent in turn " + std::to_string(room.Turn()) +
                                            " already; this one is refused"}});
        case Room::MoveResult::CacheFull:
            throw Refusal{Code::kCacheFull, "the room's event cache is full"};
        case Room::MoveResult::Relayed:
            Broadcast(room, MoveJson(room.Cache().back(), false));
            return;
        case Room::MoveResult::RelayedAndCompleted:
            // The move goes first, so clients have what finished the turn before they hear that it
            // is complete.
            Broadcast(room, MoveJson(room.Cache().back(), false));
            Broadcast(room, {{Key::kEv, Ev::kTurnCompleted}, {Key::kTurn, room.Turn()}});
            return;
    }
}

// Turns the event into text once and sends that same text to the players. Those with client 0 are
// away; they get the cached moves when Seat lets them back in.
void RoomService::Broadcast(Room& room, const Json& ev, std::uint64_t except) {
    std::string text = JsonFields::Dump(ev);
    for (const auto& p : room.Players()) {
        if (p.client == 0 || p.client == except) continue;
        if (auto it = clients_.find(p.client); it != clients_.end()) it->second->peer->Send(text);
    }
}

Json RoomService::PlayerJson(const RoomPlayer& p) {
    return {{Key::kActor, p.actor},
            {Key::kUserId, p.userId},
            {Key::kName, p.name},
            {Key::kProps, p.props},
            {Key::kInactive, p.client == 0}};
}

Json RoomService::RoomJson(const Room& room) const {
    Json players = Json::array();
    for (const auto& p : room.Players()) players.push_back(PlayerJson(p));
    return {{Key::kName, room.name},       {Key::kMaxPlayers, room.maxPlayers},
            {Key::kProps, room.props},     {Key::kOpen, room.open},
            {Key::kVisible, room.visible}, {Key::kMaster, room.Master()},
            {Key::kTurn, room.Turn()},     {Key::kPlayers, players}};
}

// cached is true for moves Seat sends again and false for live ones, so a client can tell history
// from play.
Json RoomService::MoveJson(const RoomMove& m, bool cached) {
    return {{Key::kEv, Ev::kMove}, {Key::kActor, m.actor},       {Key::kTurn, m.turn},
            {Key::kData, m.data},  {Key::kFinished, m.finished}, {Key::kCached, cached}};
}

}  // namespace turfswap::server
