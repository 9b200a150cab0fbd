#include "rules/Services.h"

namespace turfswap {
namespace {

class SilentLog final : public DebugLog {
public:
    void Log(std::string_view) override {}
    void LogError(std::string_view) override {}
};

// Answers the low end of every range until a real source is registered.
class LowEndRandom final : public PlatformRandom {
public:
    void InitState(int32_t) override {}
    int32_t Range(int32_t minInclusive, int32_t) override { return minInclusive; }
    float RangeFloat(float minInclusive, float) override { return minInclusive; }
};

SilentLog gSilentLog;
LowEndRandom gLowEndRandom;
DebugLog* gLog = &gSilentLog;
PlatformRandom* gRandom = &gLowEndRandom;

}  // namespace

void RulesServices::Set(DebugLog* log, PlatformRandom* random) {
    // Plain pointers are kept, so the registered objects must outlive their use here. Each call
    // sets both services: null for one puts its default back.
    gLog = log ? log : &gSilentLog;
    gRandom = random ? random : &gLowEndRandom;
}

DebugLog& RulesServices::Log() {
    return *gLog;
}

PlatformRandom& RulesServices::Random() {
    return *gRandom;
}

bool RulesServices::HasRandom() {
    return gRandom != &gLowEndRandom;
}

}  // namespace turfswap
