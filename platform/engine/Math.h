// Small value types shared by the whole engine: 2-D vectors, colours (the
// platform core's Color) and the 2-D affine matrices that carry a scene
// object's transform down to pixels.
#pragma once

#include "platform/core/Color.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace turfswap {

// A 2-D vector; world units, design units or pixels depending on context.
struct Vec2 {
    float x = 0;  // horizontal
    float y = 0;  // vertical
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    bool operator==(const Vec2&) const = default;
    // Euclidean length.
    float Length() const { return std::sqrt(x * x + y * y); }
};

// A rectangle of whole pixels (clipping, screen regions).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

// Linear interpolation of numbers, vectors and colours (t is not clamped).
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
// Clamps t into 0..1.
inline float Clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// A 2-D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Translation, then rotation (degrees, counter-clockwise), then scale: the
    // usual local transform of a scene object.
    static Affine2 TRS(Vec2 position, float rotationDeg, Vec2 scale);
    // Applies the map to a point.
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (directions, sizes).
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // This map after `inner`: (this * inner)(p) = this(inner(p)).
    Affine2 operator*(const Affine2& inner) const;
    // The inverse map; the identity when the map is singular.
    Affine2 Inverse() const;
};

}  // namespace turfswap
