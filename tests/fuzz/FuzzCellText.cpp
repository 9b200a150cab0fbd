// The eight-number text of one cell: a text is either read whole or leaves
// the cell exactly as it was, and what was read writes back the same numbers.
#include "rules/BlockData.h"
#include "rules/TextParse.h"
#include "tests/fuzz/FuzzCheck.h"

namespace turfswap::fuzz {
namespace {

// Marks a cell with known values, lets a copy take in the input text and judges the read by how
// the two then differ. SameRecord picks the path: equal in every field it lists counts as a
// refused text and ends the run. Otherwise the parts are split and parsed again here, and compared
// with the cell. The flags outside the text and the write-back are checked last.
bool SameRecord(const BlockData& a, const BlockData& b) {
    return a.colorType == b.colorType && a.specialType == b.specialType && a.blockOwner == b.blockOwner &&
           a.id == b.id && a.riggedToExplode == b.riggedToExplode && a.helperShake == b.helperShake &&
           a.isHorizontal == b.isHorizontal && a.positionX == b.positionX && a.positionY == b.positionY &&
           a.fallAmount == b.fallAmount && a.exploded == b.exploded && a.flyer == b.flyer &&
           a.tileFlyer == b.tileFlyer && a.tileFlyer1 == b.tileFlyer1 && a.tileFlyer2 == b.tileFlyer2 &&
           a.specialExploded == b.specialExploded && a.movedBlock == b.movedBlock &&
           a.explodedBySpecial == b.explodedBySpecial && a.formedSpecial == b.formedSpecial;
}

}  // namespace
}  // namespace turfswap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace turfswap;
    using fuzz::Require;
    const std::string_view text = fuzz::AsText(data, size);
    BlockData before;
    before.colorType = 4;
    before.specialType = kSpecialLineBomb;
    before.blockOwner = 2;
    before.id = 17;
    // These marks also expose a read: it must clear exploded, movedBlock and fallAmount, so even a
    // text repeating the marked numbers differs from before.
    before.riggedToExplode = before.exploded = before.flyer = before.tileFlyer1 = before.movedBlock = true;
    before.fallAmount = 3;
    before.specialExploded = kSpecialSquareBomb;
    before.formedSpecial = &before;
    // Copied after formedSpecial is set, so both records hold the same address and start out
    // equal.
    BlockData cell = before;
    cell.SetUpFromString(text);
    if (fuzz::SameRecord(cell, before)) return 0;

    // Read: the first eight parts were decimal numbers and are what the cell now holds.
    const auto parts = SplitText(text, ',');
    // This has to precede the loop, which indexes parts 0 to 7 without a bounds check. Further
    // parts are allowed and ignored.
    Require(parts.size() >= 8, "a text of fewer than eight parts changed the cell");
    // Same order as the parts of the text; the two flags become 0 or 1 to fit the array.
    const int32_t values[] = {cell.colorType,
                              cell.specialType,
                              cell.blockOwner,
                              cell.id,
                              cell.riggedToExplode ? 1 : 0,
                              cell.isHorizontal ? 1 : 0,
                              cell.positionX,
                              cell.positionY};
    for (size_t i = 0; i < 8; ++i) {
        const auto value = ParseInt32(parts[i]);
        Require(value.has_value(), "a part that is not a number changed the cell");
        // A flag part may be any number, but only 1 sets it: "7" in the fifth part parses, yet
        // values[4] must be 0.
        if (i == 4 || i == 5)
            Require(values[i] == (*value == 1 ? 1 : 0), "a flag is set for a number other than 1");
        else
            Require(values[i] == *value, "a number was read wrongly");
    }
    Require(cell.flyer == before.flyer && cell.tileFlyer1 == before.tileFlyer1, "a kept view flag changed");
    Require(!cell.exploded && !cell.movedBlock && cell.fallAmount == 0 && cell.specialExploded == 0 &&
                cell.formedSpecial == nullptr,
            "a per-step flag survived the read");
    // Compared as text, since flags kept from before are not among the eight numbers.
    BlockData again;
    again.SetUpFromString(cell.GetAsString());
    Require(again.GetAsString() == cell.GetAsString(), "the written text does not read back");
    return 0;
}
