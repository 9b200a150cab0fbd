#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace turfswap::server {

// The server's time, in milliseconds since the epoch: the system clock, or
// the source a test gives so that it can move time by hand. The backend,
// the room service and the server's token check all read it here.
class ServerClock {
public:
    using Source = std::function<std::int64_t()>;  // milliseconds since the epoch

    // A clock reading `source`, or the system clock when it is empty.
    explicit ServerClock(Source source = {}) : source_(std::move(source)) {}

    // Now, in milliseconds since the epoch.
    std::int64_t NowMs() const {
        if (source_) return source_();
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    // Now, in whole seconds since the epoch (what tokens and accounts store).
    std::int64_t NowSeconds() const { return NowMs() / kMsPerSecond; }

private:
    static constexpr std::int64_t kMsPerSecond = 1000;
    Source source_;
};

}  // namespace turfswap::server
