/*
 * Rectangle and affine-transform arithmetic. A rectangle is built from its lowest corner and its
 * extent, and a transform maps one by moving its four corners and boxing the result. Transforms
 * hold a, b, c, d, tx, ty in that order, with x' = a*x + c*y + tx and y' = b*x + d*y + ty.
 */
#include "engine/base/Types.h"

#include <algorithm>
#include <numbers>

namespace engine {

Rect Rect::united(const Rect& r) const {
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Rect::enclosing(std::span<const Vec2> points) {
    if (points.empty()) return Rect();
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::translation(float x, float y) {
    return {1, 0, 0, 1, x, y};
}

AffineTransform AffineTransform::scaling(float sx, float sy) {
    return {sx, 0, 0, sy, 0, 0};
}

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const float cs = static_cast<float>(std::cos(radians));
    const float sn = static_cast<float>(std::sin(radians));
    // Clockwise with y up: (1, 0) turns towards (0, -1).
    return {cs, -sn, sn, cs, 0, 0};
}

// The right-hand transform acts first: translation(10, 0) * scaling(2, 2) gives {2, 0, 0, 2, 10,
// 0}, which doubles a point and then moves it by 10.
AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    // A scale of 0 on one axis gives det 0, which has no inverse; identity avoids the division by
    // zero.
    if (det == 0.0f) return identity();
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

// The result is upright, so a unit square turned by 45 degrees yields a box about 1.41 wide.
Rect AffineTransform::applyToRect(const Rect& r) const {
    const Vec2 corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                             apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    return Rect::enclosing(corners);
}

}  // namespace engine
