#pragma once

#include "server/RateLimiter.h"

namespace turfswap::server {

class RedisLink;

// The rate limits of the nodes that share one Redis: every bucket a hash
// "<prefix>limit:<rule>:<key>" of its tokens and the time they were counted,
// checked and spent by one Lua script, so that two nodes spending the same
// bucket at once cannot both take its last call. A bucket expires when it
// would have refilled, so idle buckets vanish (a missing bucket is full).
// The time is the calling node's clock, as in one process. Used from one
// thread.
class SharedLimits : public RateLimits {
public:
    SharedLimits(RedisLink& link, std::string prefix);

    Verdict Check(const std::vector<RateCharge>& charges, std::int64_t nowMs) override;
    Verdict Spend(const std::vector<RateCharge>& charges, std::int64_t nowMs) override;

    // The key of a bucket: "<prefix>limit:<rule>:<key>".
    std::string Key(const RateCharge& charge) const;

private:
    Verdict Run(const std::vector<RateCharge>& charges, std::int64_t nowMs, bool spend);

    RedisLink& link_;
    std::string prefix_;
};

}  // namespace turfswap::server
