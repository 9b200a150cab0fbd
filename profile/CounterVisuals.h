// The animated state of the two currency counters in the menus' top bar, as
// plain values: the wallet changes and eases them, the menus draw them.
#pragma once

namespace turfswap {

// A colour with components from 0 to 1.
struct Colour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const Colour&) const = default;
};

inline constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Colour kRed{1.0f, 0.0f, 0.0f, 1.0f};

// A counter group (icon and number): its uniform scale, 1 at rest.
struct CounterGroup {
    float scale = 1.0f;
};

// A counter's number text: its colour, white at rest.
struct CounterText {
    Colour colour = kWhite;
};

}  // namespace turfswap
