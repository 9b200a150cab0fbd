// Two-dimensional Perlin gradient noise in 0..1, smooth and repeatable (a fixed
// permutation), for wobbling effects and camera shake.
#pragma once

namespace turfswap {

class PerlinNoise {
public:
    // Noise at a point; 0.5 at whole-number grid points.
    static float Sample(float x, float y);
};

}  // namespace turfswap
