// The game's one colour type: the engine draws with it, and the layers that
// only describe how something should look (the wallet's counters) use it too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace turfswap {

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    // Parses "#RRGGBB" or "#RRGGBBAA"; nothing on any other text.
    static std::optional<Color> Parse(std::string_view text);
    // The "#RRGGBBAA" form.
    std::string ToHex() const;
};

inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace turfswap
