// The animated state of the two currency counters in the menus' top bar, as
// plain values: the wallet changes and eases them, the menus draw them.
#pragma once

#include "platform/core/Color.h"

namespace turfswap {

// A counter group (icon and number): its uniform scale, 1 at rest.
struct CounterGroup {
    float scale = 1.0f;
};

// A counter's number text: its colour, white at rest.
struct CounterText {
    Color color = kWhite;
};

}  // namespace turfswap
