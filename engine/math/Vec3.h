/*
 * Three-float value type whose arithmetic works component by component and returns a new vector.
 */
#pragma once

#include <cmath>

namespace kt {

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Exact comparison without tolerance, so a rounding difference in one component makes two
    // vectors unequal.
    constexpr bool operator==(const Vec3&) const = default;
    // For (2, 3, 6) this is sqrt(4 + 9 + 36) = 7.
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

}  // namespace kt
