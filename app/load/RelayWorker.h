// The relay pairs driver: one worker process of the load tool. It signs its
// share of the pairs in, connects them all, matchmakes them on its own board
// size and lets its share of the playing pairs play, timing each move from
// the mover's send to the opponent's receipt. It does each step when the
// tool's WorkerPool says so over the pipe, and answers with its count.
#pragma once

#include "app/load/Channel.h"
#include "app/load/LoadOptions.h"
#include "app/load/RelayPair.h"
#include "app/load/Samples.h"
#include "app/load/Scheduler.h"
#include "app/load/SignIn.h"
#include "platform/net/NetLoop.h"
#include "protocol/RoomMessages.h"
#include "rules/TileFormats.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace turfswap::load {

class RelayWorker {
public:
    // Worker `index` of the run, reaching the nodes on 127.0.0.1 at `ports`, one per node.
    RelayWorker(const LoadOptions& options, int index, std::vector<std::uint16_t> ports, Channel channel);

    // The bucket of a relayed move's sample: the node of the pair's room (its
    // master's), and whether the second of the pair signed in at another node
    // (and was sent on to the room's, or is relayed through its own). The
    // worker answers Channel::kSamples with one line per bucket, in order.
    static int Bucket(int node, bool across) { return 2 * node + (across ? 1 : 0); }

    // Answers the tool's steps until it says Channel::kQuit or the pipe closes.
    void Run();

private:
    // The clients as the sign-in takes them.
    std::vector<LoadClient*> Clients() const;
    int Connect();
    int Match();
    int Play();
    void SendMove(RelayPair& p);
    // Runs on a network thread for every event a client receives.
    void OnEvent(RelayClient& c, const RoomMessages::Event& ev);
    void SendSamples();
    void Fail(const std::string& why);

    const LoadOptions& o_;
    int index_;
    Channel ch_;
    int gridSize_;
    NetLoop loop_;
    Scheduler pace_;
    std::vector<std::unique_ptr<RelayClient>> clients_;
    std::vector<std::unique_ptr<RelayPair>> pairs_;
    std::mutex roomsMutex_;
    std::map<std::string, RelayPair*> rooms_;
    std::atomic<int> roomsMade_{0}, paired_{0}, finished_{0};
    int activeQuota_ = 0;
    int playing_ = 0;             // pairs that were set playing
    std::vector<Samples> relay_;  // by Bucket
    TileFormats layouts_;         // the game's start layouts, which the rooms' boards draw from
    std::atomic<bool> failed_{false}, quitting_{false};
    SignIn signIn_;  // last: its connections' handlers reach the flags above
};

}  // namespace turfswap::load
