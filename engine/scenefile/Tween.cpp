/*
 * Turns a linear fraction of time into an eased one, and maps the ease names of scene files to
 * enum values through one table. tweenValue settles both ends first, then picks a formula by ease;
 * the longer bounce and elastic curves have helpers of their own. Parsing and listing names both
 * read the same table, so they cannot disagree. Nothing here keeps state between calls.
 */
#include "engine/scenefile/Tween.h"

#include <array>
#include <cmath>
#include <utility>

namespace kt {

namespace {

constexpr float kPi = 3.14159265358979f;
// Sets how far the back eases overshoot: BackIn dips to about -0.1 near t = 0.42, and BackOut
// peaks at about 1.1 near t = 0.58.
constexpr float kBack = 1.70158f;

// Four parabolas that meet at 1. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1 / 2.75;
// the others dip to 0.75, 0.9375 and 0.984375 at their middles, so each bounce is shallower than
// the last.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// A sine around 1 that fades as t grows. The quarter-period shift makes the sine -1 at t = 0, so
// the curve starts at 0; it first crosses 1 at t = 0.075.
float elasticOut(float t) {
    if (t <= 0 || t >= 1) return t;
    const float period = 0.3f;
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
}

// The mirror of elasticOut: equals 1 - elasticOut(1 - t).
float elasticIn(float t) {
    if (t <= 0 || t >= 1) return t;
    const float period = 0.3f;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - period / 4) * 2 * kPi / period);
}

float elasticInOut(float t) {
    if (t <= 0 || t >= 1) return t;
    const float period = 0.45f;
    // Maps 0..1 to -1..1, so the swing grows up to the middle and fades after it; both halves give
    // 0.5 at t = 0.5.
    t = t * 2 - 1;
    float wave = std::sin((t - period / 4) * 2 * kPi / period);
    return t < 0 ? -0.5f * std::pow(2.0f, 10 * t) * wave
                 : std::pow(2.0f, -10 * t) * wave * 0.5f + 1;
}

}  // namespace

float tweenValue(Tween tween, float t) {
    // Pins the ends exactly, whatever the formula would give there, and makes Constant jump to 1
    // once t reaches 1.
    if (t <= 0) return 0.0f;
    if (t >= 1) return 1.0f;
    switch (tween) {
        case Tween::Linear:
            return t;
        case Tween::Constant:
            return 0.0f;
        case Tween::SineIn:
            return 1 - std::cos(t * kPi / 2);
        case Tween::SineOut:
            return std::sin(t * kPi / 2);
        case Tween::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Tween::QuadIn:
            return t * t;
        case Tween::QuadOut:
            return -t * (t - 2);
        case Tween::QuadInOut:
            return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
        case Tween::CubicIn:
            return t * t * t;
        case Tween::CubicOut: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Tween::CubicInOut: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Tween::ExpoIn:
            return std::pow(2.0f, 10 * (t - 1)) - 0.001f;
        case Tween::ExpoOut:
            return 1 - std::pow(2.0f, -10 * t);
        case Tween::ExpoInOut:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 10 * (2 * t - 1))
                            : 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
        case Tween::BackIn:
            return t * t * ((kBack + 1) * t - kBack);
        case Tween::BackOut: {
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Tween::BackInOut: {
            // The larger factor makes up for halving the curve: each half still overshoots by
            // about 0.1.
            const float s = kBack * 1.525f;
            float u = t * 2;
            if (u < 1) return (u * u * ((s + 1) * u - s)) / 2;
            u -= 2;
            return (u * u * ((s + 1) * u + s)) / 2 + 1;
        }
        case Tween::ElasticIn:
            return elasticIn(t);
        case Tween::ElasticOut:
            return elasticOut(t);
        case Tween::ElasticInOut:
            return elasticInOut(t);
        case Tween::BounceIn:
            return 1 - bounceOut(1 - t);
        case Tween::BounceOut:
            return bounceOut(t);
        case Tween::BounceInOut:
            return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) * 0.5f
                            : bounceOut(2 * t - 1) * 0.5f + 0.5f;
    }
    return t;
}

namespace {

// The size must match the entries: if it is too large, the spare slots become empty names that
// parse as Linear.
constexpr std::array<std::pair<std::string_view, Tween>, 23> kTweenNames{{
    {"linear", Tween::Linear},           {"constant", Tween::Constant},
    {"sineIn", Tween::SineIn},           {"sineOut", Tween::SineOut},
    {"sineInOut", Tween::SineInOut},     {"quadIn", Tween::QuadIn},
    {"quadOut", Tween::QuadOut},         {"quadInOut", Tween::QuadInOut},
    {"cubicIn", Tween::CubicIn},         {"cubicOut", Tween::CubicOut},
    {"cubicInOut", Tween::CubicInOut},   {"expoIn", Tween::ExpoIn},
    {"expoOut", Tween::ExpoOut},         {"expoInOut", Tween::ExpoInOut},
    {"backIn", Tween::BackIn},           {"backOut", Tween::BackOut},
    {"backInOut", Tween::BackInOut},     {"elasticIn", Tween::ElasticIn},
    {"elasticOut", Tween::ElasticOut},   {"elasticInOut", Tween::ElasticInOut},
    {"bounceIn", Tween::BounceIn},       {"bounceOut", Tween::BounceOut},
    {"bounceInOut", Tween::BounceInOut},
}};

}  // namespace

std::vector<std::string_view> tweenNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : kTweenNames) names.push_back(entry.first);
    return names;
}

// The match is exact, including case; on failure `tween` keeps its old value.
bool tweenFromName(std::string_view name, Tween& tween) {
    for (const auto& [text, value] : kTweenNames) {
        if (text == name) {
            tween = value;
            return true;
        }
    }
    return false;
}

}  // namespace kt
