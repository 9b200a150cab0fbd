// One run of the load tool: starts the server on the spot, forks the relay
// workers, takes them through the steps (logins, room tokens, connections,
// matchmaking, play) with the bare echo running beside the play, and prints
// the report. The whole run is bounded by --seconds. main makes one. With
// --relay both it does it twice, against a server with the plain relay and
// then one with the verified relay, and compares their CPU per move. With
// --nodes N it starts N servers sharing one PostgreSQL and one Redis (a
// throwaway redis-server when none is given), each pinned to its share of
// the cores, and reports per node and in total.
#pragma once

#include "app/load/LoadOptions.h"
#include "app/load/LocalRedis.h"

#include <memory>
#include <string>

namespace turfswap::load {

class LoadRun {
public:
    // A run with `options`; their defaults left open are settled here.
    explicit LoadRun(LoadOptions options);

    // Does the run and returns the exit status: 0 done, 1 a step failed,
    // 3 stopped at the time limit.
    int Run();

private:
    // One run against a server with the verified or the plain relay; `cpuPerMove` gets the
    // server's CPU seconds per relayed move of the play.
    int RunWith(bool verified, double& cpuPerMove);

    LoadOptions o_;
    std::unique_ptr<LocalRedis> redis_;  // started here when the nodes share a Redis and none was given
    int serverStarts_ = 0;               // the servers of each start get a key prefix of their own
};

}  // namespace turfswap::load
