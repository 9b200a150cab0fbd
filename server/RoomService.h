#pragma once

#include "server/Room.h"
#include "server/RoomJournal.h"
#include "server/ServerClock.h"
#include "server/ServerSettings.h"
#include "server/Storage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>

namespace turfswap {
class TileFormats;
}

namespace turfswap::server {

class SharedRooms;

// A connection as the room service sees it; the network layer implements it.
class RoomPeer {
public:
    virtual ~RoomPeer() = default;
    // Queues one text message to the client.
    virtual void Send(std::string text) = 0;
    // Closes the connection with a reason the client can read.
    virtual void Close(const std::string& reason) = 0;
};

// The realtime room service: signs clients in with a backend token, counts
// players online, keeps the rooms of every region with random join,
// creation, rejoin, inactive players and time-to-lives, and runs each
// room's turn manager. Every message is validated; a bad one is answered
// with an error, and a client that keeps sending them is closed. All calls
// come from the one network thread.
class RoomService {
public:
    using Clock = ServerClock::Source;
    using TokenCheck = std::function<std::optional<std::string>(const std::string&)>;  // token -> player id
    // Told when a two-player room fills (a human match begins) and when a
    // room that held one ends, with its move log. The joiner enters (and
    // both players hear of it) only once `stored` says the record is kept;
    // `stored` may be called from inside gameStarted or later, on the
    // service's thread.
    // Told too when the room's board decides a match (or a player forfeits it by leaving):
    // the winner and the board in words.
    struct Hooks {
        std::function<void(const GameRecord&, std::function<void(bool stored)> stored)> gameStarted;
        std::function<void(const std::string& room, const std::string& moves)> roomEnded;
        std::function<void(const std::string& room, int winner, const std::string& board)> gameDecided;
    };

    RoomService(const ServerSettings& settings, TokenCheck tokenCheck, Hooks hooks, Clock clock = {});
    ~RoomService();

    // A new connection; returns its id. The peer must outlive Closed(id).
    std::uint64_t Opened(RoomPeer* peer);
    // One text message from a connection.
    void Received(std::uint64_t id, const std::string& text);
    // The connection is gone (its player turns inactive).
    void Closed(std::uint64_t id);
    // The connection showed it is alive without a message (a WebSocket ping).
    void Heard(std::uint64_t id);
    // Ends time-to-lives and turns whose clock has run out; call a few times a second.
    void Tick();
    // The start layouts the game draws from, for the rooms' boards (must outlive the service).
    void SetLayouts(const TileFormats* layouts) { layouts_ = layouts; }
    // Where every change of a room is journaled, so that another node can take the room over
    // when this one dies; `node` is this node's id. Null (the default): rooms live only here.
    void SetJournal(RoomJournal* journal, std::string node);
    // One node of several: rooms, seats and sign-ins are shared through `shared` (which must
    // outlive the service); a random join or a join by name may send the client to the node
    // that holds the room (RoomServiceShared.cpp).
    void Share(SharedRooms* shared);

    // Signed-in clients on the whole service (on every live node).
    std::size_t PlayersOnline() const;
    // The live nodes, this one included; 0 for a service of one process.
    int Nodes() const;
    // Open connections, signed in or not.
    std::size_t Connections() const { return clients_.size(); }
    // Rooms alive.
    std::size_t Rooms() const { return rooms_.size(); }
    // The room of that name, or nullptr (for tests and diagnostics).
    const Room* FindRoom(const std::string& name) const;
    // Current server time in milliseconds.
    std::int64_t NowMs() const;

private:
    struct Client;
    using Json = nlohmann::json;

    void Dispatch(Client& c, const std::string& op, const Json& msg);
    void Hello(Client& c, const Json& msg);
    void SetProps(Client& c, const Json& msg);
    void JoinRandom(Client& c, const Json& msg);
    void Create(Client& c, const Json& msg);
    void JoinNamed(Client& c, const Json& msg);
    void JoinHere(Client& c, const std::string& name);
    void Leave(Client& c, bool inactive);
    void SetRoom(Client& c, const Json& msg);
    void BeginTurn(Client& c);
    void MarkFinished(Client& c, const Json& msg);
    void Move(Client& c, const Json& msg);

    // The match on the room's own board (RoomServiceMatch.cpp).
    static int ActorOf(const Client& c);
    static const std::string& UserOf(const Client& c);
    void StartMatch(Room& room);
    bool PlayOnBoard(Client& c, Room& room, const std::vector<std::uint8_t>& data, bool finished,
                     std::size_t cacheLimit);
    void RefuseMove(Client& c, Room& room, const char* code, const std::string& reason);
    void Decide(Room& room, int winner, const char* how);
    static std::string BoardText(const Room& room);
    void Forfeit(Room& room, int actor);
    bool MayBeginTurn(Client& c, Room& room);
    void StartNextTurn(Room& room);
    std::int64_t TurnDeadline(const Room& room) const;
    void RunTurnClocks(std::int64_t now);
    bool Verifies() const;

    // Rooms of a dead node, taken over from their journal (RoomServiceJournal.cpp).
    void TakeOver(Client& c, const std::string& name);
    void TakenOver(std::uint64_t id, const std::string& name, RoomJournal::Claim claim);
    bool Adopt(const std::string& name, const std::vector<Json>& entries);
    void ClearHistory(Client& c);

    void Open(Client& c, std::unique_ptr<Room> room);
    void Enter(Client& c, Room& room, bool created);
    void Recorded(std::uint64_t id, const std::string& roomName, bool stored);
    void Seat(Client& c, Room& room, bool created);
    void TakeSeat(const std::string& userId, const Room& room);
    void Unseat(const std::string& userId, const std::string& roomName);
    // This node's count of the account's rooms only (the shared seats are left as they are).
    void UnseatHere(const std::string& userId);
    void Depart(Client& c, bool inactive);
    void DestroyRoom(const std::string& name);
    void Reindex(Room& room);
    void Unindex(Room& room);
    static std::string MatchKey(const std::string& region, int maxPlayers, const Json& props);
    void AfterDeparture(Room& room);
    void Fail(Client& c, const std::string& op, const std::string& code, const std::string& reason);
    void Drop(Client& c, const std::string& code, const std::string& reason);
    void Send(Client& c, const Json& ev);
    void Broadcast(Room& room, const Json& ev, std::uint64_t except = 0);
    Room* RoomOf(Client& c);
    Room& InRoom(Client& c, const std::string& op);
    std::string NewRoomName();
    static Json PlayerJson(const RoomPlayer& p);
    Json RoomJson(const Room& room) const;
    static Json MoveJson(const RoomMove& m, bool cached);

    // The other nodes (RoomServiceShared.cpp).
    static constexpr const char* kNoRoomMatches = "no open room matches";
    static constexpr const char* kNoSuchRoom = "no room of that name";
    static std::string TooManyRooms(int rooms);
    bool Busy(Client& c);
    void TakeElsewhere(Client& c, const std::string& matchKey);
    void LocateElsewhere(Client& c, const std::string& name);
    void CountThenCreate(Client& c, std::unique_ptr<Room> room);
    // The client that asked the other nodes, if it is still there and still waiting.
    Client* Answered(std::uint64_t id);
    void Redirect(Client& c, const std::string& room, const std::string& address);
    void MakeShared(Room& room);
    void SyncListing(Room& room);
    void KeepShared(std::int64_t now);
    void ReplacedElsewhere(const std::string& userId, std::uint64_t id);

    const ServerSettings& settings_;
    TokenCheck tokenCheck_;
    Hooks hooks_;
    ServerClock clock_;
    std::vector<std::string> regions_;
    std::uint64_t nextClient_ = 1;
    std::uint64_t nextRoomOrder_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Client>> clients_;
    std::unordered_map<std::string, std::uint64_t> byUser_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    // Rooms a random join may enter, by creation order: all of them, and by
    // region, player limit and listed properties (see Reindex).
    std::map<std::uint64_t, Room*> allJoinable_;
    std::unordered_map<std::string, std::map<std::uint64_t, Room*>> joinable_;
    std::set<std::string> watched_;                        // rooms with inactive players or no active one
    std::map<std::uint64_t, std::int64_t> awaitingHello_;  // connections not signed in yet, when opened
    std::unordered_map<std::string, int> seats_;           // user id -> rooms it is a player of (or joining)
    std::int64_t lastIdleSweepMs_ = 0;
    std::mt19937_64 names_;
    const TileFormats* layouts_ = nullptr;
    std::set<std::string> playing_;  // rooms whose board has a match under way
    RoomJournal* journal_ = nullptr;
    std::string node_;
    SharedRooms* shared_ = nullptr;
    std::int64_t lastKeepMs_ = 0;
};

}  // namespace turfswap::server
