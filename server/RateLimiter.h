#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace turfswap::server {

// Token buckets by key (a device, an address or a player): each key may
// spend `burst` calls at once and regains `perSecond` calls every second.
// Buckets that have refilled completely are forgotten, so memory follows
// active keys.
class RateLimiter {
public:
    RateLimiter(double perSecond, double burst);

    // True when the key may make a call at `nowMs` (and spends it).
    bool Allow(const std::string& key, std::int64_t nowMs) { return Spend(key, nowMs); }
    // Milliseconds from `nowMs` until the key has a call to spend (0: it has
    // one now). Spends nothing.
    std::int64_t WaitMs(const std::string& key, std::int64_t nowMs) const;
    // Spends one call of the key; false (and nothing spent) when it has none.
    bool Spend(const std::string& key, std::int64_t nowMs);
    // Number of keys currently tracked.
    std::size_t Tracked() const { return buckets_.size(); }

private:
    struct Bucket {
        double tokens;
        std::int64_t lastMs;
    };
    double TokensAt(const Bucket& b, std::int64_t nowMs) const;
    void Sweep(std::int64_t nowMs);

    double perMs_;
    double burst_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::int64_t lastSweepMs_ = 0;
};

}  // namespace turfswap::server
