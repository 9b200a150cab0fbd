/*
 * Limits calls with token buckets that are brought up to date only when looked at, by computing
 * the refill since lastMs. LocalRateLimits keeps a RateLimiter per rule name and checks every
 * charge before spending one. Times come from the caller and must share one clock.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace turfswap::server {

namespace {
constexpr std::int64_t kSweepEveryMs = 10000;
constexpr double kMsPerSecond = 1000.0;
}  // namespace

RateLimiter::RateLimiter(double perSecond, double burst) : perMs_(perSecond / kMsPerSecond), burst_(burst) {}

// With burst 5 and 2 calls a second, 1 token becomes 4 after 1500 ms, and 5 is the ceiling. A
// clock that steps back adds nothing.
double RateLimiter::TokensAt(const Bucket& b, std::int64_t nowMs) const {
    return std::min(burst_,
                    b.tokens + static_cast<double>(std::max<std::int64_t>(0, nowMs - b.lastMs)) * perMs_);
}

std::int64_t RateLimiter::WaitMs(const std::string& key, std::int64_t nowMs) const {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) return 0;
    double tokens = TokensAt(it->second, nowMs);
    if (tokens >= 1.0) return 0;
    // Rounded up so that the call is not retried too early: 0.5 tokens short at 0.002 per ms is
    // 250 ms.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((1.0 - tokens) / perMs_)));
}

bool RateLimiter::Spend(const std::string& key, std::int64_t nowMs) {
    if (nowMs - lastSweepMs_ >= kSweepEveryMs) Sweep(nowMs);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, nowMs});
    Bucket& b = it->second;
    b.tokens = TokensAt(b, nowMs);
    b.lastMs = nowMs;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void RateLimiter::Sweep(std::int64_t nowMs) {
    lastSweepMs_ = nowMs;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        double refilled = it->second.tokens + static_cast<double>(nowMs - it->second.lastMs) * perMs_;
        // A full bucket behaves just like a fresh one, so forgetting it changes no answer.
        it = refilled >= burst_ ? buckets_.erase(it) : std::next(it);
    }
}

RateLimiter& LocalRateLimits::Of(const RateRule& rule) {
    // The numbers of the first rule seen under a name stay in force; a later rule of that name
    // reuses its limiter.
    return byRule_.try_emplace(rule.name, rule.perSecond, rule.burst).first->second;
}

RateLimits::Verdict LocalRateLimits::Check(const std::vector<RateCharge>& charges, std::int64_t nowMs) {
    for (std::size_t i = 0; i < charges.size(); ++i)
        if (auto wait = Of(*charges[i].rule).WaitMs(charges[i].key, nowMs); wait > 0)
            return {static_cast<int>(i), wait};
    return {};
}

RateLimits::Verdict LocalRateLimits::Spend(const std::vector<RateCharge>& charges, std::int64_t nowMs) {
    Verdict v = Check(charges, nowMs);
    if (!v.Passed()) return v;
    for (const auto& c : charges) Of(*c.rule).Spend(c.key, nowMs);
    return v;
}

}  // namespace turfswap::server
