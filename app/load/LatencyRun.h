// One move latency run (turfswap-load latency): starts the server on the
// spot with every move verified on the room's board, or reaches one already
// running on this machine, lets the pairs of LatencyPairs play, and prints
// the move's latency from board to board beside the bare relay, and whether
// the boards agree. The whole run is bounded by --seconds. main makes one.
#pragma once

#include "app/load/LatencyOptions.h"

namespace turfswap::load {

class LatencyRun {
public:
    // A run with `options`; their defaults left open are settled here.
    explicit LatencyRun(LatencyOptions options);

    // Does the run and returns the exit status: 0 done with every board
    // pair alike, 1 a step failed or two boards of a pair differ, 3 stopped
    // at the time limit.
    int Run();

private:
    LatencyOptions o_;
};

}  // namespace turfswap::load
