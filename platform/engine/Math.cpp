/*
 * Builds, composes and inverts affine maps, whose pairs (a, b) and (c, d) are the images of the x
 * and y unit vectors.
 */
#include "platform/engine/Math.h"

#include <cstdio>
#include <numbers>

namespace turfswap {

Affine2 Affine2::TRS(Vec2 position, float rotationDeg, Vec2 scale) {
    float rad = rotationDeg * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // A zero scale on either axis makes the determinant zero, which the divisions below could not
    // take.
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace turfswap
