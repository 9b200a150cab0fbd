// The room service's share of a node that dies: a join of a room this node
// does not hold asks the journal for it. When the room's node is dead this
// node takes the room over: it rebuilds the room from the journal (its
// board played again move by move), its players waiting as inactive within
// their time-to-live, and the join goes on as any rejoin does.
#include "protocol/RoomWire.h"
#include "server/RoomService.h"

#include <spdlog/spdlog.h>

namespace turfswap::server {

void RoomService::SetJournal(RoomJournal* journal, std::string node) {
    journal_ = journal;
    node_ = std::move(node);
}

void RoomService::ClearHistory(Client& c) {
    Room& room = InRoom(c, RoomWire::Op::kClearHistory);
    room.ClearHistory();
    if (journal_) journal_->Append(room, RoomJournal::ClearHistory());
}

bool RoomService::Adopt(const std::string& name, const std::vector<Json>& entries) {
    std::unique_ptr<Room> room;
    try {
        room = RoomJournal::Rebuild(entries, layouts_);
        if (room->name != name) throw std::runtime_error("the journal is room " + room->name + "'s");
    } catch (const std::exception& e) {
        spdlog::error("room {}: cannot take it over from its journal: {}", name, e.what());
        return false;
    }
    const std::int64_t now = NowMs();
    Room& r = *room;
    r.order = nextRoomOrder_++;
    // Everyone lost the connection when the node died: each waits its full time-to-live from
    // now, and nobody active is in the room until the first of them is back.
    std::vector<int> actors;
    for (const auto& p : r.Players()) actors.push_back(p.actor);
    for (int actor : actors) {
        RoomPlayer* p = r.ByActor(actor);
        p->inactiveSinceMs = now;
        ++seats_[p->userId];
    }
    r.emptySinceMs = now;
    r.ElectMaster();
    // The turn under way starts over: nobody loses the time the room spent without a node.
    r.turnStartMs = now;
    if (r.board && r.decided == 0) playing_.insert(name);
    rooms_.emplace(name, std::move(room));
    watched_.insert(name);
    Reindex(r);
    journal_->Append(r, RoomJournal::TakenOver(node_));
    spdlog::info("room {}: taken over from its journal ({} entries, turn {}, {} moves cached)", name,
                 entries.size(), r.Turn(), r.Cache().size());
    // A verdict the dead node reached may not have reached the record: the backend keeps
    // the first one only, so it is told again.
    if (r.board && r.decided != 0 && hooks_.gameDecided) hooks_.gameDecided(name, r.decided, BoardText(r));
    return true;
}

}  // namespace turfswap::server
