/*
 * Gives a cell's block record a fresh colour and turns the record into text and back for saved
 * games. GetAsString and SetUpFromString rely on the same order of eight fields, so a change to
 * one must be made in the other. The fall distance and the view flags are not part of the text.
 */
#include "rules/BlockData.h"

#include "rules/RandomGenerator.h"
#include "rules/Services.h"
#include "rules/TextParse.h"

#include <array>

namespace turfswap {

void BlockData::Randomize(int32_t colorCount, int32_t fallDist) {
    RandomGenerator* generator = RandomGenerator::instance;
    // The upper bound is exclusive, hence the + 1: with five colours the draw gives 1 to 5.
    // Without a shared generator the block gets colour 1.
    colorType = generator ? static_cast<int32_t>(generator->NextRange(1, colorCount + 1)) : 1;
    fallAmount = fallDist;
    specialType = kSpecialNone;
}

std::string BlockData::GetAsString() const {
    std::string out;
    out.reserve(32);
    const std::array<int32_t, 8> values{
        colorType, specialType, blockOwner, id, riggedToExplode ? 1 : 0, isHorizontal ? 1 : 0,
        positionX, positionY};
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

void BlockData::SetUpFromString(std::string_view text) {
    constexpr size_t kFields = 8;
    const auto parts = SplitText(text, ',');
    if (parts.size() < kFields) return;
    // Numbers are gathered here first, so a bad eighth part cannot leave the cell half updated.
    // Parts after the eighth are ignored.
    std::array<int32_t, kFields> values{};
    for (size_t i = 0; i < kFields; ++i) {
        const auto value = ParseInt32(parts[i]);
        if (!value) return;  // a part that is not a decimal int32: the cell keeps its content
        values[i] = *value;
    }
    colorType = values[0];
    specialType = values[1];
    blockOwner = values[2];
    id = values[3];
    // Any number other than 1 reads as false.
    riggedToExplode = values[4] == 1;
    isHorizontal = values[5] == 1;
    positionX = values[6];
    positionY = values[7];
    ResetVisualHelpers();
}

void BlockData::PrintStatus() const {
    RulesServices::Log().Log(std::to_string(colorType) + "\n" + std::to_string(specialType) + "\n" +
                             std::to_string(id) + "\n" + std::to_string(positionX) + "\n" +
                             std::to_string(positionY) + "\n" + std::to_string(fallAmount) + "\n" +
                             (flyer ? "True" : "False") + "\n");
    RulesServices::Log().Log("---");
}

}  // namespace turfswap
