// The pairs of a move latency run, all in this process. Half of them play a
// match on a board: each of their two clients keeps its own copy of the
// room's board, set up from the room's name as the game and the server set
// theirs up, the mover makes an accepted swap on its copy and sends it, and
// the opponent makes the same move on its own copy; the time from just before
// the mover's move to the end of the opponent's is one sample. The other half
// play in plain rooms, with no board on either side or on the server: the
// same five bytes, timed from the send to the opponent's receipt, the bare
// relay. Both kinds play at once through the turn manager, as the game does.
#pragma once

#include "app/load/LatencyOptions.h"
#include "app/load/Samples.h"
#include "app/load/Scheduler.h"
#include "app/load/SignIn.h"
#include "platform/net/NetLoop.h"
#include "protocol/RoomMessages.h"
#include "rules/TileFormats.h"
#include "server/RoomBoard.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace turfswap::load {

struct TimedPair;

struct TimedClient : LoadClient {
    TimedPair* pair = nullptr;
    int seat = 0;   // 1: made the room, the master and player 1; 2: joined it
    int actor = 0;  // the room's number of this client
    std::string room;
    std::unique_ptr<server::RoomBoard> board;  // this client's own copy (board rooms only)
};

struct TimedPair {
    bool onBoard = false;
    TimedClient a, b;  // a made the room, b joined it
    std::mutex m;
    std::mt19937 pick;           // which accepted swap the mover makes
    int turn = 0;                // the turn whose move is due
    int completed = 0;           // turns completed
    int received = 0;            // moves the opponent has received
    bool inFlight = false;       // a move is on its way to the opponent
    std::int64_t startedAt = 0;  // when the move in flight began, in nanoseconds
    bool done = false;
    std::string fault;  // what went wrong between the two boards, if anything
};

class LatencyPairs {
public:
    // What the run found once the pairs have played.
    struct Result {
        std::vector<std::int64_t> boardNs, plainNs;  // the samples of both kinds
        int boardPairs = 0;
        int agreeing = 0;  // board pairs whose two boards are the same at the end
        std::vector<std::string> faults;
    };

    // The pairs of `options`, reaching the server on `host`:`port`; `layouts`
    // are the start layouts the boards draw from.
    LatencyPairs(const LatencyOptions& options, std::string host, std::uint16_t port,
                 const TileFormats& layouts);
    ~LatencyPairs();
    LatencyPairs(const LatencyPairs&) = delete;
    LatencyPairs& operator=(const LatencyPairs&) = delete;

    // Signs every client in, puts the pairs into their rooms; false, with the
    // reason on standard error, when a step fails.
    bool Prepare();
    // Plays every pair to its last move and checks the boards.
    bool Play(Result& result);

private:
    std::vector<LoadClient*> Clients();
    void Move(TimedPair& p);
    void OnEvent(TimedClient& c, const RoomMessages::Event& ev);
    void Joined(TimedClient& c, const RoomMessages::Event& ev);
    void Received(TimedClient& c, const RoomMessages::Event& ev);
    void TurnCompleted(TimedClient& c);
    void TurnBegins(TimedClient& c, int turn);
    void Finish(TimedPair& p);
    void Fail(const std::string& why);

    const LatencyOptions& o_;
    const TileFormats& layouts_;
    std::vector<std::unique_ptr<TimedPair>> pairs_;
    std::atomic<int> paired_{0}, finished_{0};
    std::atomic<bool> failed_{false}, playing_{false}, quitting_{false};
    Samples boardNs_, plainNs_;
    // Owned through pointers so that the destructor can end them in order.
    std::unique_ptr<NetLoop> loop_;
    std::unique_ptr<Scheduler> pace_ = std::make_unique<Scheduler>();
    SignIn signIn_;  // after the loop it signs in through
};

}  // namespace turfswap::load
