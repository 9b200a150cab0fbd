#include "server/SharedLimits.h"

#include "server/RedisLink.h"

#include <spdlog/fmt/fmt.h>

namespace turfswap::server {

namespace {
constexpr double kMsPerSecond = 1000.0;

// KEYS: the buckets. ARGV: now, spend (1) or only check (0), then calls regained per
// millisecond and burst of each bucket. Answers {0, 0} when every bucket has a call
// (and, spending, takes one of each), else {n, ms}: bucket n (from 1) has none for ms.
// The same arithmetic as RateLimiter's, in the same doubles.
constexpr const char* kBucketScript = R"(
local now = tonumber(ARGV[1])
local spend = ARGV[2] == '1'
local tokens = {}
for i, key in ipairs(KEYS) do
  local perMs = tonumber(ARGV[1 + 2 * i])
  local burst = tonumber(ARGV[2 + 2 * i])
  local t = burst
  local held = redis.call('HMGET', key, 't', 'ms')
  if held[1] then
    t = math.min(burst, tonumber(held[1]) + math.max(0, now - tonumber(held[2])) * perMs)
  end
  if t < 1 then return {i, math.max(1, math.ceil((1 - t) / perMs))} end
  tokens[i] = t
end
if spend then
  for i, key in ipairs(KEYS) do
    local perMs = tonumber(ARGV[1 + 2 * i])
    local burst = tonumber(ARGV[2 + 2 * i])
    local left = tokens[i] - 1
    redis.call('HSET', key, 't', string.format('%.17g', left), 'ms', ARGV[1])
    redis.call('PEXPIRE', key, math.ceil((burst - left) / perMs) + 1)
  end
end
return {0, 0}
)";
}  // namespace

SharedLimits::SharedLimits(RedisLink& link, std::string prefix) : link_(link), prefix_(std::move(prefix)) {}

std::string SharedLimits::Key(const RateCharge& charge) const {
    return prefix_ + "limit:" + charge.rule->name + ":" + charge.key;
}

RateLimits::Verdict SharedLimits::Check(const std::vector<RateCharge>& charges, std::int64_t nowMs) {
    return Run(charges, nowMs, false);
}

RateLimits::Verdict SharedLimits::Spend(const std::vector<RateCharge>& charges, std::int64_t nowMs) {
    return Run(charges, nowMs, true);
}

RateLimits::Verdict SharedLimits::Run(const std::vector<RateCharge>& charges, std::int64_t nowMs,
                                      bool spend) {
    if (charges.empty()) return {};
    std::vector<std::string> keys, args{std::to_string(nowMs), spend ? "1" : "0"};
    for (const auto& c : charges) {
        keys.push_back(Key(c));
        // Shortest text that reads back as the same double.
        args.push_back(fmt::format("{}", c.rule->perSecond / kMsPerSecond));
        args.push_back(fmt::format("{}", c.rule->burst));
    }
    const RedisReply reply = link_.Script(kBucketScript, keys, args);
    if (reply.elements.size() != 2) throw RedisError("rate limit script: unexpected reply");
    const auto bucket = reply.elements[0].integer;
    if (bucket == 0) return {};
    return {static_cast<int>(bucket - 1), reply.elements[1].integer};
}

}  // namespace turfswap::server
