/*
 * Produces a repeatable number stream from one linear step, restarted now and then from a base
 * that climbs by 7. The current state, the base and the draw count together fix all later draws,
 * so these three are what the text form writes and restores. Next is the counted draw behind
 * NextRange, Choice and the self-test, while GetRandom steps the same state without counting.
 */
#include "rules/RandomGenerator.h"

#include "rules/Services.h"
#include "rules/TextParse.h"

#include <array>

namespace turfswap {

RandomGenerator* RandomGenerator::instance = nullptr;

RandomGenerator::RandomGenerator() {
    if (!instance) instance = this;
}

// Leaves instance alone: the copy continues the same stream on its own without registering itself.
RandomGenerator::RandomGenerator(const RandomGenerator& other)
    : seed(other.seed),
      origSeed(other.origSeed),
      runner(other.runner),
      runTimes(other.runTimes),
      seedRollTimes(other.seedRollTimes),
      lastRolls(other.lastRolls) {}

RandomGenerator::~RandomGenerator() {
    if (instance == this) instance = nullptr;
}

void RandomGenerator::SetSeed(int64_t target) {
    seed = origSeed = target;
    seedRollTimes = 0;
}

void RandomGenerator::RotateSeed() {
    seedRollTimes = 0;
    origSeed += kBaseStep;
    seed = origSeed;
}

// A stretch begun by SetSeed or RotateSeed gives 111 draws from its base; the 112th call zeroes
// the count, raises the base by 7 and draws from there, so the stretches after it give 112. From
// state 0 the draw is 12345.
int64_t RandomGenerator::Next() {
    // Counted without overflow: a loaded roll count may be as large as its text allows.
    if (seedRollTimes >= kDrawsPerStretch - 1) {
        seedRollTimes = 0;
        origSeed += kBaseStep;
        seed = origSeed;
    } else {
        ++seedRollTimes;
    }
    seed = (c + seed * a) % m;
    return seed;
}

int64_t RandomGenerator::NextRange(int64_t start, int64_t end) {
    // The width goes through single precision, exactly as the shared game does.
    const auto d = static_cast<int32_t>(static_cast<float>(end - start));
    // Drawn before the width is looked at, so even an empty range uses up one draw. With a draw of
    // 12345, the range 1 to 5 has d = 4 and gives 1 + 1 = 2.
    const int64_t v = Next();
    if (d == 0) return start + v;
    if (d == -1) return start;
    return start + (v % d);
}

int64_t RandomGenerator::GetRandom() {
    seed = (c + seed * a) % m;
    return seed;
}

int64_t RandomGenerator::Choice(std::span<const int64_t> targets) {
    // An empty list uses no draw, unlike an empty range in NextRange.
    if (targets.empty()) return 0;
    return targets[static_cast<size_t>(Next() % static_cast<int64_t>(targets.size()))];
}

std::string RandomGenerator::GetStateAsString() const {
    return std::to_string(seed) + "," + std::to_string(origSeed) + "," + std::to_string(seedRollTimes) + ",";
}

void RandomGenerator::SetStateFromString(std::string_view target) {
    // The trailing comma yields a fourth, empty part; only the first three are read.
    const auto parts = SplitText(target, ',');
    if (parts.size() < 3) return;
    const auto newSeed = ParseInt32(parts[0]);
    const auto newBase = ParseInt32(parts[1]);
    const auto newRolls = ParseInt32(parts[2]);
    // A damaged state (a bad or negative number) would make the refills of
    // the two peers, or of a resumed game, go astray: keep the old one.
    if (!newSeed || !newBase || !newRolls || *newSeed < 0 || *newBase < 0 || *newRolls < 0) return;
    seed = *newSeed;
    origSeed = *newBase;
    seedRollTimes = *newRolls;
}

void RandomGenerator::Update(DebugLog& log) {
    if (!runner) return;
    runner = false;
    seed = runTimes + 12345;
    ++runTimes;
    constexpr int32_t kBuckets = 6;
    constexpr int32_t kSides = 4;
    constexpr float kScale = 1000.0f;
    std::array<float, kBuckets> histogram{};
    std::string text;
    text.reserve(kSelfTestDraws);
    for (int32_t i = 0; i < kSelfTestDraws; ++i) {
        const int64_t value = Next() % kSides;
        histogram[static_cast<size_t>(value)] += 1.0f;
        text += std::to_string(value + 1);
    }
    // 10000 draws over four sides come to about 2.5 each after scaling; the last two buckets stay
    // at 0.
    for (float count : histogram) log.Log(std::to_string(count / kScale));
    log.Log(std::to_string(seed));
    log.Log(text);
}

}  // namespace turfswap
