// The outward services the rules engine and the computer opponent may use:
// the debug log, the platform's own random source and the persistent
// key-value store. The platform layer implements them; tests use fakes.
// The rules never reach SDL, files, clocks or the network except through
// these interfaces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace turfswap {

// Plain-text debug log. Texts the game's rules quote are written exactly.
class DebugLog {
public:
    virtual ~DebugLog() = default;
    // An ordinary log message.
    virtual void Log(std::string_view text) = 0;
    // An error message.
    virtual void LogError(std::string_view text) = 0;
};

// The platform's own random source (not the shared board generator).
// Seedable so that tests and both peers of an online match can agree.
class PlatformRandom {
public:
    virtual ~PlatformRandom() = default;
    // Re-seeds the source.
    virtual void InitState(int32_t seed) = 0;
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    virtual int32_t Range(int32_t minInclusive, int32_t maxExclusive) = 0;
    // Float in [minInclusive, maxInclusive], both ends included.
    virtual float RangeFloat(float minInclusive, float maxInclusive) = 0;
};

// The persistent key-value store. A missing integer reads 0, a missing text reads empty.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int32_t GetInt(std::string_view key) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual std::string GetString(std::string_view key) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // The last set or delete did not last: it holds for this session only and is gone at the
    // next start. A store whose writes cannot fail keeps this default.
    virtual bool LastWriteFailed() const { return false; }
};

// The log and random source the rules reach, registered once by the layer
// that owns them. Until then the log is silent and the random source always
// answers the low end of a range; a board set-up refuses to run on that
// stand-in (HasRandom), as the rule sets' surprises and the layout pick would
// all come out the same.
class RulesServices {
public:
    // Registers the services; null restores the default.
    static void Set(DebugLog* log, PlatformRandom* random);
    static DebugLog& Log();
    static PlatformRandom& Random();
    // A real random source is plugged in (not the low-end stand-in).
    static bool HasRandom();
};

}  // namespace turfswap
