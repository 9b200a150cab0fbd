// The room service as one node of several that share a Redis. A random join
// that finds no room here takes one that another live node listed for the
// same search, and a join by name of a room that lives on another live node
// is answered the same way: with the address of that node, where the client
// signs in with the same token and joins the room by name. The room stays on
// the node that made it; nothing is relayed between nodes. What the other
// nodes say comes back later on this thread; meanwhile the client may not
// ask for another room.
#include "protocol/JsonFields.h"
#include "protocol/RoomWire.h"
#include "server/RoomService.h"
#include "server/RoomServiceClient.h"
#include "server/SharedRooms.h"

#include <algorithm>

namespace turfswap::server {

namespace {
using namespace RoomNames;

SharedRooms::Shape ShapeOf(const Room& room) {
    SharedRooms::Shape shape;
    shape.name = room.name;
    shape.region = room.region;
    shape.props = JsonFields::Dump(room.props);
    shape.lobbyProps = JsonFields::Dump(nlohmann::json(room.lobbyKeys));
    shape.maxPlayers = room.maxPlayers;
    shape.playerTtlMs = room.playerTtlMs;
    shape.emptyTtlMs = room.emptyTtlMs;
    return shape;
}
}  // namespace

void RoomService::Share(SharedRooms* shared) {
    shared_ = shared;
    if (shared_)
        shared_->OnReplaced(
            [this](const std::string& userId, std::uint64_t id) { ReplacedElsewhere(userId, id); });
}

std::size_t RoomService::PlayersOnline() const {
    const std::int64_t others = shared_ ? std::max<std::int64_t>(0, shared_->OthersOnline()) : 0;
    return byUser_.size() + static_cast<std::size_t>(others);
}

int RoomService::Nodes() const {
    return shared_ ? shared_->LiveNodes() : 0;
}

std::string RoomService::TooManyRooms(int rooms) {
    return "this account is in " + std::to_string(rooms) + " rooms already; leave one for good first";
}

bool RoomService::Busy(Client& c) {
    return RoomOf(c) || !c.joining.empty() || c.asking;
}

RoomService::Client* RoomService::Answered(std::uint64_t id) {
    auto it = clients_.find(id);
    if (it == clients_.end() || !it->second->asking) return nullptr;
    it->second->asking = false;
    return it->second.get();
}

void RoomService::Redirect(Client& c, const std::string& room, const std::string& address) {
    Send(c, {{Key::kEv, Ev::kRedirect}, {Key::kAddress, address}, {Key::kRoom, room}});
}

void RoomService::TakeElsewhere(Client& c, const std::string& matchKey) {
    c.asking = true;
    shared_->Take(matchKey, [this, id = c.id](std::optional<SharedRooms::Redirect> found) {
        Client* c = Answered(id);
        if (!c) return;
        if (found) return Redirect(*c, found->room, found->address);
        Send(*c, {{Key::kEv, Ev::kJoinRandomFailed}, {Key::kReason, kNoRoomMatches}});
    });
}

void RoomService::LocateElsewhere(Client& c, const std::string& name) {
    c.asking = true;
    shared_->Locate(name, [this, id = c.id, name](std::optional<SharedRooms::Owner> owner) {
        Client* c = Answered(id);
        if (!c) return;
        if (owner && !owner->address.empty() && owner->region == c->region)
            return Redirect(*c, name, owner->address);
        // Neither here nor on a live node: the room of a node that died is taken over from its journal.
        if (journal_) return TakeOver(*c, name);
        Send(*c, {{Key::kEv, Ev::kJoinFailed}, {Key::kRoom, name}, {Key::kReason, kNoSuchRoom}});
    });
}

void RoomService::CountThenCreate(Client& c, std::unique_ptr<Room> room) {
    c.asking = true;
    c.creating = std::move(room);
    shared_->CountSeats(c.userId, [this, id = c.id](std::optional<int> everywhere) {
        Client* c = Answered(id);
        if (!c) return;
        auto room = std::move(c->creating);
        // Without an answer from Redis the rooms of this node still count.
        auto here = seats_.find(c->userId);
        const int rooms = std::max(everywhere.value_or(0), here == seats_.end() ? 0 : here->second);
        if (rooms >= settings_.Int("rooms-per-account"))
            return Fail(*c, Op::kCreate, Code::kTooManyRooms, TooManyRooms(rooms));
        Open(*c, std::move(room));
    });
}

void RoomService::MakeShared(Room& room) {
    room.shared = true;
    shared_->Made(ShapeOf(room));
}

void RoomService::SyncListing(Room& room) {
    if (!shared_ || !room.shared) return;
    const bool joinable = !room.indexKeys.empty();
    if (joinable == !room.listedKeys.empty()) return;
    if (joinable) {
        shared_->List(room.name, room.indexKeys);
        room.listedKeys = room.indexKeys;
        room.listedMs = NowMs();
    } else {
        shared_->Unlist(room.name, room.listedKeys);
        room.listedKeys.clear();
    }
}

void RoomService::KeepShared(std::int64_t now) {
    shared_->SetLocalOnline(byUser_.size());
    const std::int64_t ttl = shared_->Place().ttlMs;
    if (now - lastKeepMs_ < ttl / 2) return;
    lastKeepMs_ = now;
    for (auto& [name, room] : rooms_) {
        if (!room->shared) continue;
        shared_->Keep(name, std::max(room->playerTtlMs, room->emptyTtlMs));
        // A random join of another node that took the room and never came leaves it unlisted.
        if (!room->listedKeys.empty() && now - room->listedMs >= ttl) {
            shared_->Relist(name, room->listedKeys);
            room->listedMs = now;
        }
    }
}

void RoomService::ReplacedElsewhere(const std::string& userId, std::uint64_t id) {
    auto it = clients_.find(id);
    if (it == clients_.end() || !it->second->signedIn || it->second->userId != userId) return;
    Drop(*it->second, Code::kReplaced, "signed in again on another node");
}

}  // namespace turfswap::server
