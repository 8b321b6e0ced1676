#pragma once

namespace kt {

// The factors of a classic blend equation: result = src * source + dst * destination.
enum class BlendFactor {
    ZERO,
    ONE,
    SRC_COLOR,
    ONE_MINUS_SRC_COLOR,
    SRC_ALPHA,
    ONE_MINUS_SRC_ALPHA,
    DST_ALPHA,
    ONE_MINUS_DST_ALPHA,
    DST_COLOR,
    ONE_MINUS_DST_COLOR,
};

// Pictures are premultiplied, so the compositor treats SRC_ALPHA on the source side like ONE
// (the colour already carries its alpha). Supported exactly: normal (ONE, ONE_MINUS_SRC_ALPHA)
// and its straight-alpha spelling, additive (SRC_ALPHA or ONE, ONE), the sparkle function
// (ONE_MINUS_SRC_ALPHA, ONE_MINUS_SRC_ALPHA), erase (ZERO, ONE_MINUS_SRC_ALPHA), multiply
// (DST_COLOR, ONE_MINUS_SRC_ALPHA) and copy (ONE, ZERO). Anything else draws as normal.
struct BlendFunc {
    BlendFactor src = BlendFactor::ONE;
    BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc&) const = default;

    static constexpr BlendFunc normal() {
        return {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
    }
    static constexpr BlendFunc alphaNonPremultiplied() {
        return {BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
    }
    static constexpr BlendFunc additive() { return {BlendFactor::SRC_ALPHA, BlendFactor::ONE}; }
    static constexpr BlendFunc disable() { return {BlendFactor::ONE, BlendFactor::ZERO}; }
};

}  // namespace kt
