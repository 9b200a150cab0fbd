#include "server/RateLimiter.h"

#include <algorithm>

namespace turfswap::server {

namespace {
constexpr std::int64_t kSweepEveryMs = 10000;
constexpr double kMsPerSecond = 1000.0;
}  // namespace

RateLimiter::RateLimiter(double perSecond, double burst) : perMs_(perSecond / kMsPerSecond), burst_(burst) {}

bool RateLimiter::Allow(const std::string& key, std::int64_t nowMs) {
    if (nowMs - lastSweepMs_ >= kSweepEveryMs) Sweep(nowMs);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, nowMs});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(
            burst_, b.tokens + static_cast<double>(std::max<std::int64_t>(0, nowMs - b.lastMs)) * perMs_);
        b.lastMs = nowMs;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void RateLimiter::Sweep(std::int64_t nowMs) {
    lastSweepMs_ = nowMs;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        double refilled = it->second.tokens + static_cast<double>(nowMs - it->second.lastMs) * perMs_;
        it = refilled >= burst_ ? buckets_.erase(it) : std::next(it);
    }
}

}  // namespace turfswap::server
