#pragma once

#include "engine/actions/Action.h"

namespace kt {

// Easing curves (Penner's equations): time fraction in, progress out. Each is exactly 0 at
// t = 0 and exactly 1 at t = 1; in between some overshoot (back, elastic).
namespace easing {
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
}  // namespace easing

// Runs an inner action on an eased clock. The inner action's own timing is not used.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const = 0;
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    ActionInterval* innerClone() const { return static_cast<ActionInterval*>(_inner->clone()); }
    ActionInterval* innerReverse() const { return static_cast<ActionInterval*>(_inner->reverse()); }

    RefPtr<ActionInterval> _inner;
};

// An ease with a fixed curve. Its reverse runs the inner reverse on the mirrored curve.
template <float (*Curve)(float), float (*Mirror)(float)>
class CurveEase : public ActionEase {
public:
    static CurveEase* create(ActionInterval* inner) { return make<CurveEase>(inner); }
    float ease(float t) const override { return Curve(t); }
    CurveEase* clone() const override { return create(innerClone()); }
    ActionEase* reverse() const override {
        ActionInterval* back = innerReverse();
        return back ? CurveEase<Mirror, Curve>::create(back) : nullptr;
    }
};

// An ease whose curve takes a parameter (a rate or a period).
// The default parameter comes as a type with a `value`, since not every compiler takes a float
// as a template argument.
template <float (*Curve)(float, float), float (*Mirror)(float, float), class DefaultParameter>
class ParameterEase : public ActionEase {
public:
    static ParameterEase* create(ActionInterval* inner, float parameter = DefaultParameter::value) {
        return make<ParameterEase>(inner, parameter);
    }
    bool init(ActionInterval* inner, float parameter) {
        _parameter = parameter;
        return ActionEase::init(inner);
    }
    float ease(float t) const override { return Curve(t, _parameter); }
    float getParameter() const { return _parameter; }
    ParameterEase* clone() const override { return create(innerClone(), _parameter); }
    ActionEase* reverse() const override {
        ActionInterval* back = innerReverse();
        return back ? ParameterEase<Mirror, Curve, DefaultParameter>::create(back, _parameter)
                    : nullptr;
    }

private:
    float _parameter = DefaultParameter::value;
};

// create(action)
using EaseSineIn = CurveEase<easing::sineIn, easing::sineOut>;
using EaseSineOut = CurveEase<easing::sineOut, easing::sineIn>;
using EaseSineInOut = CurveEase<easing::sineInOut, easing::sineInOut>;
using EaseExponentialIn = CurveEase<easing::exponentialIn, easing::exponentialOut>;
using EaseExponentialOut = CurveEase<easing::exponentialOut, easing::exponentialIn>;
using EaseExponentialInOut = CurveEase<easing::exponentialInOut, easing::exponentialInOut>;
using EaseBackIn = CurveEase<easing::backIn, easing::backOut>;
using EaseBackOut = CurveEase<easing::backOut, easing::backIn>;
using EaseBackInOut = CurveEase<easing::backInOut, easing::backInOut>;
using EaseBounceIn = CurveEase<easing::bounceIn, easing::bounceOut>;
using EaseBounceOut = CurveEase<easing::bounceOut, easing::bounceIn>;
using EaseBounceInOut = CurveEase<easing::bounceInOut, easing::bounceInOut>;

namespace easing {
struct DefaultRate {
    static constexpr float value = 2.0f;
};
struct DefaultPeriod {
    static constexpr float value = 0.3f;
};
}  // namespace easing

// create(action, rate): t^rate, t^(1/rate), and the two halves joined.
using EaseIn = ParameterEase<easing::rateIn, easing::rateOut, easing::DefaultRate>;
using EaseOut = ParameterEase<easing::rateOut, easing::rateIn, easing::DefaultRate>;
using EaseInOut = ParameterEase<easing::rateInOut, easing::rateInOut, easing::DefaultRate>;

// create(action, period = 0.3)
using EaseElasticIn = ParameterEase<easing::elasticIn, easing::elasticOut, easing::DefaultPeriod>;
using EaseElasticOut = ParameterEase<easing::elasticOut, easing::elasticIn, easing::DefaultPeriod>;
using EaseElasticInOut =
    ParameterEase<easing::elasticInOut, easing::elasticInOut, easing::DefaultPeriod>;

}  // namespace kt
