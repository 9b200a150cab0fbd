// A room's journal: every change of a room that another node needs to make
// the room again, one entry per change in the order the room service made
// them (created, a player added, gone inactive or active again, removed,
// properties, open and visible, a turn begun, a player finished, a relayed
// move, the match on the room's board started, decided, and the room taken
// over by another node). What a client makes the room refuse is not written
// on its own, so that refusals cannot fill a journal: its count travels with
// the next move and the verdict. The room service appends as it goes; a node that
// takes over the room of a dead node reads the entries back and rebuilds
// the room from them: the same actor numbers, event cache and turn manager,
// and the board made by playing the moves again through the board rules
// that verified them.
#pragma once

#include "server/Room.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace turfswap {
class TileFormats;
}

namespace turfswap::server {

class RoomJournal {
public:
    using Json = nlohmann::json;

    // What asking for a room that is on no node's memory found.
    struct Claim {
        enum class Outcome {
            Taken,    // its node is dead: this node owns the room now; `entries` hold its journal
            Alive,    // its node is alive at `address`
            Missing,  // no room of that name is kept
            Failed,   // the shared store could not be asked (`reason`)
        };
        Outcome outcome = Outcome::Missing;
        std::vector<Json> entries;
        std::string address;
        std::string reason;
    };

    virtual ~RoomJournal() = default;
    // Appends one entry to the room's journal (from the room service's thread; never waits).
    virtual void Append(const Room& room, Json entry) = 0;
    // The room has ended: its journal goes.
    virtual void Ended(const std::string& room) = 0;
    // Asks for the room of that name; `done` runs on the room service's thread.
    virtual void TakeOver(const std::string& room, std::function<void(Claim)> done) = 0;

    // The entries, as the room service writes them.
    static Json Created(const Room& room);
    static Json Added(const RoomPlayer& player);
    static Json Inactive(int actor);
    static Json Active(const RoomPlayer& player);
    static Json Removed(int actor);
    static Json Props(int actor, const Json& props);
    static Json RoomState(const Room& room);
    static Json TurnBegun(int turn);
    static Json Finished(int actor);
    static Json ClearHistory();
    // A relayed move, with the moves refused so far (a refusal alone writes nothing).
    static Json Moved(const RoomMove& move, int refused);
    static Json Recorded();
    static Json MatchStarted(const Room& room, int gridSize);
    static Json Decided(int winner, int refused);
    static Json TakenOver(const std::string& node);

    // The room the entries describe, its board played again move by move on `layouts`; its
    // players carry no connection (the caller decides how they wait). Throws
    // std::runtime_error naming the entry when the entries do not make a room, or when the
    // board refuses a move it once accepted.
    static std::unique_ptr<Room> Rebuild(const std::vector<Json>& entries, const TileFormats* layouts);
};

}  // namespace turfswap::server
