// Effects turn and change size in coarse steps: on the software renderer each
// new turn or size of a picture is a new image to bake, while a step already
// shown is reused by every later effect of the same picture.
#pragma once

#include <cmath>

namespace turfswap {

constexpr float kAngleStep = 15;        // degrees
constexpr float kSizeStep = 1.0f / 8;  // of the effect's full size

inline float StepAngle(float degrees) {
    return std::round(degrees / kAngleStep) * kAngleStep;
}
inline float StepSize(float factor) {
    return std::round(factor / kSizeStep) * kSizeStep;
}

}  // namespace turfswap
