// A connection as the room service keeps it; shared by the service's own files only.
#pragma once

#include "protocol/RoomWire.h"
#include "server/RoomService.h"

namespace turfswap::server {

// The wire's names as the service's own files write them (`using namespace RoomNames;`).
namespace RoomNames {
using Key = RoomWire::Key;
using Op = RoomWire::Op;
using Ev = RoomWire::Ev;
using Code = RoomWire::Code;
}  // namespace RoomNames

struct RoomService::Client {
    std::uint64_t id;
    RoomPeer* peer;
    bool signedIn = false;
    int strikes = 0;
    std::string userId, name, region, room;
    std::string joining;  // the room whose game is being recorded before this client enters it
    int actor = 0;
    nlohmann::json props = nlohmann::json::object();
    std::int64_t heardMs = 0;  // when the client last sent a message or a ping
    // A join or a creation waits for what the other nodes say; the room it would create.
    bool asking = false;
    std::unique_ptr<Room> creating;
};

}  // namespace turfswap::server
