// The simulated players of a relay worker. A RelayClient is one player's
// sign-in and room connection; a RelayPair is two of them in one room, the
// first (the master) made the room and the second joined it. The room lives
// on the master's node; the second may have been sent there from another. The pair
// alternates its moves and keeps the time of the one in flight, so that the
// opponent's receipt gives the relay latency. It keeps its own copy of the
// room's board, set up from the room's name as the game does, and moves the
// first swap the rules accept, so that a server that plays every move on its
// board accepts them all.
#pragma once

#include "app/load/SignIn.h"
#include "server/RoomBoard.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace turfswap::load {

struct RelayPair;

struct RelayClient : LoadClient {
    RelayPair* pair = nullptr;
    bool master = false;
};

struct RelayPair {
    RelayClient* a = nullptr;  // the master (created the room)
    RelayClient* b = nullptr;
    std::mutex m;
    std::int64_t sentAt = 0;                             // when the move in flight was sent, in nanoseconds
    int moves = 0;                                       // moves completed
    bool active = false;                                 // the pair plays; idle pairs only stay connected
    std::string room;                                    // the room's name, once the master is in it
    std::unique_ptr<turfswap::server::RoomBoard> board;  // the room's board, as the pair sees it
};

}  // namespace turfswap::load
