/*
 * Turns the changes of a room into JSON entries and rebuilds the room from them. The builder
 * methods change nothing and return one entry, its kind under "k" and its members under the names
 * Replay reads. Rebuild starts from a blank Room and plays the entries in order through the room's
 * own methods, so actor numbers, turns, finished marks and the board arise again as they first
 * did. Entries for added players, turns and matches also carry numbers the room works out itself;
 * a difference ends the rebuild with an exception.
 */
#include "server/RoomJournal.h"

#include "protocol/MoveMessage.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace turfswap::server {

namespace {
using Json = nlohmann::json;

// The entry kinds and their members.
namespace K {
// These strings are the stored form: changing one makes journals already written unreadable to
// Replay.
constexpr const char* kKind = "k";
constexpr const char* kCreated = "created";
constexpr const char* kAdded = "added";
constexpr const char* kInactive = "inactive";
constexpr const char* kActive = "active";
constexpr const char* kRemoved = "removed";
constexpr const char* kProps = "props";
constexpr const char* kRoomState = "room";
constexpr const char* kTurn = "turn";
constexpr const char* kFinished = "finished";
constexpr const char* kClear = "clear";
constexpr const char* kMove = "move";
constexpr const char* kRecorded = "recorded";
constexpr const char* kMatch = "match";
constexpr const char* kDecided = "decided";
constexpr const char* kTakenOver = "takenOver";
}  // namespace K

Json Entry(const char* kind, Json members = Json::object()) {
    // Set last, so the kind wins over a member of the same name.
    members[K::kKind] = kind;
    return members;
}

// The client is left out because a connection does not outlast its process; Replay adds players
// with client 0, as inactive.
Json PlayerMembers(const RoomPlayer& p) {
    return {{"actor", p.actor}, {"user", p.userId}, {"name", p.name}, {"props", p.props}};
}

// Journaled moves go back in whatever the cache limit is now; with a limit Relay could answer
// CacheFull and leave one out.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// Plays one entry on the room being rebuilt.
void Replay(Room& room, const Json& e, const TileFormats* layouts) {
    // Here and below, at() throws on a missing member and get() on a wrong type, which Rebuild
    // reports with the entry's position.
    const std::string kind = e.at(K::kKind).get<std::string>();
    if (kind == K::kCreated) {
        room.name = e.at("name").get<std::string>();
        room.region = e.at("region").get<std::string>();
        room.maxPlayers = e.at("maxPlayers").get<int>();
        room.playerTtlMs = e.at("playerTtl").get<std::int64_t>();
        room.emptyTtlMs = e.at("emptyTtl").get<std::int64_t>();
        room.props = e.at("props");
        room.lobbyKeys = e.at("lobbyKeys").get<std::vector<std::string>>();
        room.open = e.at("open").get<bool>();
        room.visible = e.at("visible").get<bool>();
        return;
    }
    // An empty name marks a room not yet created, so the created entry must come first.
    if (room.name.empty()) throw std::runtime_error("the journal does not begin with the room's creation");
    if (kind == K::kAdded) {
        // Actor numbers come out as they did: one more with every player added.
        RoomPlayer& p =
            room.Add(e.at("user").get<std::string>(), e.at("name").get<std::string>(), e.at("props"), 0);
        // With actors 1 and 2 added and 1 removed, the next must come back as 3. A different
        // number would make later entries point at the wrong player.
        if (p.actor != e.at("actor").get<int>())
            throw std::runtime_error("player " + p.userId + " comes back as actor " +
                                     std::to_string(p.actor) + ", not " + e.at("actor").dump());
        return;
    }
    // Null when the entry names no actor or that player is gone; only the kinds that write to the
    // player insist on one.
    RoomPlayer* p = e.contains("actor") ? room.ByActor(e.at("actor").get<int>()) : nullptr;
    if (kind == K::kActive || kind == K::kProps) {
        if (!p) throw std::runtime_error("no player " + e.at("actor").dump());
        // A returning player may carry a new name; a props entry has none.
        if (kind == K::kActive) p->name = e.at("name").get<std::string>();
        p->props = e.at("props");
    } else if (kind == K::kInactive) {
        // The players of a rebuilt room all wait; the room service decides since when.
    } else if (kind == K::kRemoved) {
        room.Remove(e.at("actor").get<int>());
    } else if (kind == K::kRoomState) {
        room.open = e.at("open").get<bool>();
        room.visible = e.at("visible").get<bool>();
    } else if (kind == K::kTurn) {
        const int turn = room.BeginTurn();
        if (turn != e.at("turn").get<int>())
            throw std::runtime_error("turn " + std::to_string(turn) + " begins where the journal has " +
                                     e.at("turn").dump());
        // Needs no entry of its own: if no move was played in the last turn, the board still waits
        // for the other player and passes here, as PassBoardToTurn works it out from the turn
        // number.
        room.PassBoardToTurn();
    } else if (kind == K::kFinished) {
        // Covers a mark set without a message; a finishing move is marked by Relay below.
        room.MarkFinished(e.at("actor").get<int>());
    } else if (kind == K::kClear) {
        room.ClearHistory();
    } else if (kind == K::kMove) {
        const int actor = e.at("actor").get<int>();
        auto data = e.at("data").get<std::vector<std::uint8_t>>();
        const bool finished = e.at("finished").get<bool>();
        if (room.board && finished) {
            // The move was played on the board before it was relayed: it plays again alike.
            const auto cells = MoveMessage::ReadMove(data);
            // The board knows players 1 and 2, not actors: if actor 1 left before the match,
            // actors 2 and 3 may hold seats 1 and 2.
            const int seat = room.SeatOf(actor);
            if (!cells || seat == 0)
                throw std::runtime_error("a finished message that is no move of a player");
            const auto outcome = room.board->Play(seat, {(*cells)[0], (*cells)[1], (*cells)[2], (*cells)[3]});
            // A refusal means the rebuilt board differs from the one the match was played on, so
            // going on would give a false position.
            if (outcome.verdict != RoomBoard::Verdict::Played)
                throw std::runtime_error("the board refuses move " + e.at("data").dump() +
                                         " it once accepted: " + outcome.reason);
        }
        // Relay stamps the move with the room's current turn; the entry's own turn is not read, so
        // the order of turn and move entries decides it.
        room.Relay(actor, std::move(data), finished, kNoLimit);
        // A running total, so it replaces the count instead of adding to it.
        room.refused = e.at("refused").get<int>();
    } else if (kind == K::kRecorded) {
        room.gameRecorded = true;
    } else if (kind == K::kMatch) {
        // OpenBoard takes the first two players without checking that they exist.
        if (room.Players().size() < 2) throw std::runtime_error("a match of fewer than two players");
        // Only the size is stored, because the seed comes from the room's name. The layouts must
        // be those the match began with, or the board starts out different.
        room.OpenBoard(e.at("gridSize").get<int>(), layouts);
        if (room.seats != e.at("seats").get<std::array<int, 2>>())
            throw std::runtime_error("the match's seats are not its first two players");
    } else if (kind == K::kDecided) {
        // Kept apart from the board's own winner, since a forfeit decides the match without a
        // move. Once set, PassBoardToTurn leaves the board alone.
        room.decided = e.at("winner").get<int>();
        room.refused = e.at("refused").get<int>();
    } else if (kind != K::kTakenOver) {
        // Skipping an unknown entry would play the later ones on a room that lacks its change.
        throw std::runtime_error("an entry of unknown kind");
    }
}
}  // namespace

// Holds the room's settings only; players, turns and the match come from entries of their own.
Json RoomJournal::Created(const Room& room) {
    return Entry(K::kCreated, {{"name", room.name},
                               {"region", room.region},
                               {"maxPlayers", room.maxPlayers},
                               {"playerTtl", room.playerTtlMs},
                               {"emptyTtl", room.emptyTtlMs},
                               {"props", room.props},
                               {"lobbyKeys", room.lobbyKeys},
                               {"open", room.open},
                               {"visible", room.visible}});
}

Json RoomJournal::Added(const RoomPlayer& player) {
    return Entry(K::kAdded, PlayerMembers(player));
}

Json RoomJournal::Inactive(int actor) {
    return Entry(K::kInactive, {{"actor", actor}});
}

Json RoomJournal::Active(const RoomPlayer& player) {
    return Entry(K::kActive, PlayerMembers(player));
}

Json RoomJournal::Removed(int actor) {
    return Entry(K::kRemoved, {{"actor", actor}});
}

Json RoomJournal::Props(int actor, const Json& props) {
    return Entry(K::kProps, {{"actor", actor}, {"props", props}});
}

// Writes both flags each time, so the latest entry alone settles them.
Json RoomJournal::RoomState(const Room& room) {
    return Entry(K::kRoomState, {{"open", room.open}, {"visible", room.visible}});
}

Json RoomJournal::TurnBegun(int turn) {
    return Entry(K::kTurn, {{"turn", turn}});
}

Json RoomJournal::Finished(int actor) {
    return Entry(K::kFinished, {{"actor", actor}});
}

Json RoomJournal::ClearHistory() {
    return Entry(K::kClear);
}

// The bytes are written as an array of numbers, which Replay reads back into bytes. `refused` is
// the total so far.
Json RoomJournal::Moved(const RoomMove& move, int refused) {
    return Entry(K::kMove, {{"actor", move.actor},
                            {"turn", move.turn},
                            {"data", move.data},
                            {"finished", move.finished},
                            {"refused", refused}});
}

Json RoomJournal::Recorded() {
    return Entry(K::kRecorded);
}

// To be taken after OpenBoard has filled the seats, as Replay compares them with those it gets.
Json RoomJournal::MatchStarted(const Room& room, int gridSize) {
    return Entry(K::kMatch, {{"gridSize", gridSize}, {"seats", room.seats}});
}

Json RoomJournal::Decided(int winner, int refused) {
    return Entry(K::kDecided, {{"winner", winner}, {"refused", refused}});
}

// Leaves a trace of the node in the journal; Replay accepts the entry and changes nothing.
Json RoomJournal::TakenOver(const std::string& node) {
    return Entry(K::kTakenOver, {{"node", node}});
}

// Returns a complete room or throws, never one cut short. Its players are all inactive, its master
// is 0 and its clock fields keep their defaults; setting those is left to the caller.
std::unique_ptr<Room> RoomJournal::Rebuild(const std::vector<Json>& entries, const TileFormats* layouts) {
    auto room = std::make_unique<Room>();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        try {
            Replay(*room, entries[i], layouts);
        } catch (const std::exception& e) {
            // Counts entries from 1 and cuts the quoted entry at 120 characters to keep the
            // message short.
            throw std::runtime_error("room journal entry " + std::to_string(i + 1) + " (" +
                                     entries[i].dump().substr(0, 120) + "): " + e.what());
        }
    }
    // Reached with an empty list, where no entry could raise the error in Replay.
    if (room->name.empty()) throw std::runtime_error("the room journal holds no room");
    return room;
}

}  // namespace turfswap::server
