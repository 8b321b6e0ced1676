#pragma once

#include "engine/math/Rect.h"

namespace kt {

// x' = a x + c y + tx ;  y' = b x + d y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise by the given degrees, the engine's rotation sense.
    static AffineTransform rotationClockwise(float degrees);

    // The transform that applies `first`, then `second`.
    static AffineTransform concat(const AffineTransform& first, const AffineTransform& second);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size applySize(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // Bounding box of the transformed rectangle.
    Rect applyRect(const Rect& r) const;
    AffineTransform inverted() const;
    constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace kt
