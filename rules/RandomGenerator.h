// The shared board generator. Every new block colour on the live board comes
// from it; both peers of an online match seed it identically, draw in the
// same order and re-base it after every move, so their refills agree without
// sending colours. Saved games store its state as a short text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class DebugLog;

class RandomGenerator {
public:
    static constexpr int64_t a = 1103515245;  // multiplier
    static constexpr int64_t c = 12345;       // increment
    static constexpr int64_t m = 2147483648;  // modulus, 2^31
    // Draws per stretch before the generator re-bases itself.
    static constexpr int32_t kDrawsPerStretch = 112;
    // How far the base moves on every re-base.
    static constexpr int64_t kBaseStep = 7;
    // Draws made by one run of the distribution self-test.
    static constexpr int32_t kSelfTestDraws = 10000;

    // The registered generator every board draws from (the first one created).
    static RandomGenerator* instance;

    int64_t seed = 0;                // current state
    int64_t origSeed = 0;            // base of the current stretch of draws
    bool runner = false;             // debug switch: run the self-test on the next frame
    int32_t runTimes = 0;            // self-tests run so far
    int32_t seedRollTimes = 0;       // draws since the last re-base
    std::vector<int32_t> lastRolls;  // kept for the debug tools; no operation uses it

    // Registers itself as the instance when none is registered yet.
    RandomGenerator();
    RandomGenerator(const RandomGenerator& other);
    RandomGenerator& operator=(const RandomGenerator& other) = default;
    ~RandomGenerator();

    // Starts a new stretch from target.
    void SetSeed(int64_t target);
    // Re-bases the generator 7 higher; the live board calls it after every accepted move.
    void RotateSeed();
    // One draw.
    int64_t Next();
    // A draw in start..end-1 (start + raw draw for an empty range, start for a range of -1).
    int64_t NextRange(int64_t start, int64_t end);
    // One linear step of the state without counting the draw.
    int64_t GetRandom();
    // An element picked by one draw; 0 for an empty list.
    int64_t Choice(std::span<const int64_t> targets);
    // Always true; kept for the debug tools.
    bool CheckIfRepeating() const { return true; }
    // "seed,origSeed,seedRollTimes," as decimal numbers.
    std::string GetStateAsString() const;
    // Reads the state text; a text that is short or holds a bad number changes nothing.
    void SetStateFromString(std::string_view target);
    // Per-frame work: the distribution self-test while runner is set.
    void Update(DebugLog& log);
};

}  // namespace turfswap
