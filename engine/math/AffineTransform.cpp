/*
 * Builds, combines and inverts 2D affine transforms, following the equations given with the
 * struct.
 */
#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kt {

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    // With y up, 90 degrees gives a = 0, b = -1, c = 1, d = 0, which takes (1, 0) to (0, -1).
    return {cs, -sn, sn, cs, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t1, const AffineTransform& t2) {
    // Order matters: moving by 1 and then scaling by 2 gives tx = 2, the reverse gives tx = 1.
    return {t1.a * t2.a + t1.b * t2.c,
            t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx,
            t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

Rect AffineTransform::applyRect(const Rect& r) const {
    // A rotation can make any corner the extreme one, so all four are needed.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A zero scale cannot be undone; identity avoids dividing by zero.
    if (det == 0) return identity();
    float k = 1.0f / det;
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace kt
