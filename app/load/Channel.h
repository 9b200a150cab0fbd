// One end of the pipes between the load tool and one of its worker
// processes: the tool says a step as one text line, the worker answers with
// one line, a count (or its samples for kSamples). The words of the steps
// and the form of the answers are here, for both ends. WorkerPool holds the
// tool's ends, RelayWorker its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace turfswap::load {

struct Channel {
    // The steps of a run, in their order; then the samples, then quit.
    static constexpr const char* kLogin = "login";
    static constexpr const char* kToken = "token";
    static constexpr const char* kConnect = "connect";
    static constexpr const char* kMatch = "match";
    static constexpr const char* kPlay = "play";
    static constexpr const char* kSamples = "samples";
    static constexpr const char* kQuit = "quit";

    FILE* in = nullptr;
    FILE* out = nullptr;

    // Sends one line.
    void Say(const std::string& line);
    // The next line, without its end; "" once the other side has gone.
    std::string Hear();

    // Answers a step with how many of the worker's clients did it.
    void SayCount(long count);
    // The count the other side answered; nothing when it answered anything else.
    std::optional<long> HearCount();
    // Answers kSamples with the worker's latency samples, in nanoseconds.
    void SaySamples(const std::vector<std::int64_t>& samples);
    // The samples the other side answered kSamples with.
    std::vector<std::int64_t> HearSamples();
};

}  // namespace turfswap::load
