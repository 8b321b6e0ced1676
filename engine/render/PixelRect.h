/*
 * Does the whole-pixel rectangle arithmetic, with right and bottom edges exclusive and a width or
 * height of zero or less counting as empty.
 */
#pragma once

#include <algorithm>

namespace kt {

// A rectangle of whole pixels, x right and y down from a picture's top-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr bool contains(int px, int py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    constexpr bool operator==(const PixelRect&) const = default;

    constexpr PixelRect intersected(const PixelRect& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that only touch don't overlap: {0,0,4,4} and {4,0,4,4} give l = r = 4, so the
        // result is the all-zero rectangle.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    constexpr PixelRect united(const PixelRect& o) const {
        // An empty side is ignored, or its corner would stretch the box: {} united with {5,5,2,2}
        // stays {5,5,2,2}, not {0,0,7,7}.
        if (empty()) return o;
        if (o.empty()) return *this;
        const int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    constexpr PixelRect translated(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
};

}  // namespace kt
