#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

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

// The tuning of one kind of bucket: its name (part of its keys), the calls
// one key may spend at once, the calls it regains every second, and what a
// refusal over it says.
struct RateRule {
    std::string name;
    double perSecond;
    double burst;
    std::string refusal;
};

// One call charged to a bucket: the bucket's rule and its key (a device,
// an address or a player).
struct RateCharge {
    const RateRule* rule;
    std::string key;
};

// Where the buckets live: in this process (`LocalRateLimits`) or in the
// Redis that several nodes share (`SharedLimits`). A call may be charged
// to several buckets at once; it passes only when every one has a call.
class RateLimits {
public:
    struct Verdict {
        int refused = -1;         // the first charge without a call; -1: every one has one
        std::int64_t waitMs = 0;  // until that charge has one
        bool Passed() const { return refused < 0; }
    };
    virtual ~RateLimits() = default;
    // Whether the charges could be spent at `nowMs`; spends nothing.
    virtual Verdict Check(const std::vector<RateCharge>& charges, std::int64_t nowMs) = 0;
    // Spends one call of every charge, or of none when one has no call.
    virtual Verdict Spend(const std::vector<RateCharge>& charges, std::int64_t nowMs) = 0;
};

// The buckets in this process's memory: a RateLimiter per rule.
class LocalRateLimits : public RateLimits {
public:
    Verdict Check(const std::vector<RateCharge>& charges, std::int64_t nowMs) override;
    Verdict Spend(const std::vector<RateCharge>& charges, std::int64_t nowMs) override;

private:
    RateLimiter& Of(const RateRule& rule);
    std::map<std::string, RateLimiter> byRule_;
};

}  // namespace turfswap::server
