// The colour tags of the game's texts: "<color=#FF442D>Hard</color>" shows
// "Hard" in that colour. Tags nest; text outside any tag keeps the label's own
// colour. Anything that is not a well-formed colour tag stays as written.
#pragma once

#include "platform/engine/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

// A piece of text in one colour; no colour means the label's own.
struct TextRun {
    std::string text;
    std::optional<Color> color;
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    // Splits tagged text into runs; adjacent runs of one colour are merged.
    static std::vector<TextRun> Parse(std::string_view text);
    // The text without its tags.
    static std::string Plain(std::string_view text);
};

}  // namespace turfswap
