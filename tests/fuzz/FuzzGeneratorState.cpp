// The generator state text: a text either sets all three numbers or none,
// and any state it can set draws safely afterwards.
#include "rules/RandomGenerator.h"
#include "rules/TextParse.h"
#include "tests/fuzz/FuzzCheck.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace turfswap;
    using fuzz::Require;
    // Kept small so each input can also be drawn from for a while.
    constexpr int kDraws = 300;
    constexpr int64_t kDieFaces = 6;
    const std::string_view text = fuzz::AsText(data, size);
    RandomGenerator generator;
    generator.SetSeed(12345);
    generator.Next();
    const std::string before = generator.GetStateAsString();
    generator.SetStateFromString(text);
    const std::string after = generator.GetStateAsString();
    if (after != before) {
        const auto parts = SplitText(text, ',');
        Require(parts.size() >= 3, "a short state text changed the generator");
        const int64_t read[] = {generator.seed, generator.origSeed, generator.seedRollTimes};
        for (size_t i = 0; i < 3; ++i) {
            const auto value = ParseInt32(parts[i]);
            Require(value && *value >= 0 && *value == read[i],
                    "the state holds a number the text did not give");
        }
    }
    for (int i = 0; i < kDraws; ++i) {
        const int64_t face = generator.NextRange(1, kDieFaces);
        Require(face >= 1 && face < kDieFaces, "a draw left its range");
    }
    generator.RotateSeed();
    return 0;
}
