/*
 * Reshapes time for an inner action. The ease keeps the clock, sends each fraction through its
 * curve and gives the result to the inner action's update; start and stop are passed on too, but
 * the inner step is not called. The curves are plain functions without state that return 0 and 1
 * unchanged and compute only in between.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <numbers>

namespace kt {

namespace easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
// The curves are written to reach their ends; float rounding must not leave them a hair off.
bool atEnd(float t) { return t == 0 || t == 1; }
}  // namespace

float rateIn(float t, float rate) { return atEnd(t) ? t : std::pow(t, rate); }
float rateOut(float t, float rate) { return atEnd(t) ? t : std::pow(t, 1 / rate); }
float rateInOut(float t, float rate) {
    if (atEnd(t)) return t;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

float sineIn(float t) { return atEnd(t) ? t : 1 - std::cos(t * kPi / 2); }
float sineOut(float t) { return atEnd(t) ? t : std::sin(t * kPi / 2); }
float sineInOut(float t) { return atEnd(t) ? t : -0.5f * (std::cos(kPi * t) - 1); }

// The formula alone gives 2^-10, about 0.001, at t = 0, so the end test is what makes the start
// exact.
float exponentialIn(float t) { return atEnd(t) ? t : std::pow(2.0f, 10 * (t - 1)); }
float exponentialOut(float t) { return atEnd(t) ? t : 1 - std::pow(2.0f, -10 * t); }
float exponentialInOut(float t) {
    if (atEnd(t)) return t;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

float backIn(float t) {
    if (atEnd(t)) return t;
    const float s = kBackOvershoot;
    // Negative until t passes s / (s + 1), about 0.63: t = 0.5 gives about -0.088, a pull back
    // before moving forward.
    return t * t * ((s + 1) * t - s);
}
float backOut(float t) {
    if (atEnd(t)) return t;
    const float s = kBackOvershoot;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
float backInOut(float t) {
    if (atEnd(t)) return t;
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

// Four arcs of one parabola that meet at 1, with low points at 0.75, 0.9375 and 0.984375 after the
// first. For t = 0.5 the second arc applies and gives about 0.766.
float bounceOut(float t) {
    if (atEnd(t)) return t;
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}
float bounceIn(float t) { return atEnd(t) ? t : 1 - bounceOut(1 - t); }
float bounceInOut(float t) {
    if (atEnd(t)) return t;
    if (t < 0.5f) return 0.5f * (1 - bounceOut(1 - 2 * t));
    return 0.5f * bounceOut(2 * t - 1) + 0.5f;
}

float elasticIn(float t, float period) {
    if (atEnd(t)) return t;
    // A quarter period of shift puts the sine at its peak when t reaches 1, so the curve arrives
    // at 1. The period is a divisor and must not be 0.
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
float elasticOut(float t, float period) {
    if (atEnd(t)) return t;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
float elasticInOut(float t, float period) {
    if (atEnd(t)) return t;
    const float s = period / 4;
    // Time now runs from -1 to 1, and both halves give 0.5 at 0, where they join.
    t = 2 * t - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return 0.5f * std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

}  // namespace easing

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) return false;
    _inner = inner;
    // The duration is copied once; changing the inner action's later does not change the ease.
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// Back and elastic curves can pass values outside 0..1. The curves above return exactly 1 for 1,
// which a wrapped sequence needs to finish its last part.
void ActionEase::update(float t) { _inner->update(ease(t)); }

}  // namespace kt
