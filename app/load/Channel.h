// One end of the pipes between the load tool and one of its worker
// processes: the tool says a step as one text line, the worker answers with
// one line. WorkerPool holds the tool's ends, RelayWorker its own.
#pragma once

#include <cstdio>
#include <string>

namespace turfswap::load {

struct Channel {
    FILE* in = nullptr;
    FILE* out = nullptr;

    // Sends one line.
    void Say(const std::string& line);
    // The next line, without its end; "" once the other side has gone.
    std::string Hear();
};

}  // namespace turfswap::load
