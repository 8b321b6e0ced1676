/*
 * Tweens for one node property: position, scale, rotation, skew, opacity or colour, plus a plain
 * wait. The create functions pass the wanted end value or change to init; startWithTarget then
 * reads the node's current value and fixes the end points, and update(t) writes the blend for that
 * t. So startWithTarget has to run before update, and a tween continues from whatever value the
 * node has at that moment. clone and reverse build new actions from the configured values, not
 * from a run in progress. Position tweens write through PositionTrack, which lets several of them
 * share a node.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace kt {

namespace {
// Exact at both ends (a + (b - a) * t is not exactly b at t = 1 in floats).
float mix(float a, float b, float t) { return a * (1 - t) + b * t; }
Vec2 mix(Vec2 a, Vec2 b, float t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }
// Rounds to the nearest value rather than cutting off: 0 to 255 at t = 0.5 gives 127.5, stored as
// 128. Without the clamp, an eased t of 1.1 would give about 281, which wraps to 25 as a byte.
uint8_t mixByte(uint8_t a, uint8_t b, float t) {
    // Eases overshoot: keep the value a byte.
    return static_cast<uint8_t>(std::clamp(std::lround(mix(a, b, t)), 0l, 255l));
}
}  // namespace

// Adds to _offset whatever moved the node since this track last wrote it, then places the node at
// its own path point plus that offset. If the track last wrote (10, 0) and another action made it
// (10, 5), the offset grows by (0, 5), and an own point of (20, 0) becomes (20, 5). start() must
// have recorded the first position, or the first difference is meaningless.
void PositionTrack::place(Node* target, Vec2 own) {
    _offset += target->getPosition() - _previous;
    const Vec2 position = own + _offset;
    target->setPosition(position);
    // Remember what was written, offset included, so that the next difference holds only motion
    // from elsewhere.
    _previous = position;
}

// --- Move ----------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
// Run after the forward move, the negated delta brings the node back: (30, 0) out, then (-30, 0).
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

// The path is fixed here and not in create, because the position to move from is known only now.
// The track gets the same start, so its first step sees no foreign motion.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _end = _start + _delta;
    _track.start(_start);
}

void MoveBy::update(float t) {
    if (_target) _track.place(_target, mix(_start, _end, t));
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return make<MoveTo>(duration, position);
}

// The delta stays zero until the action starts, since the distance depends on where the node is
// then.
bool MoveTo::init(float duration, const Vec2& position) {
    _destination = position;
    return MoveBy::init(duration, {});
}

MoveTo* MoveTo::clone() const { return create(_duration, _destination); }

// The base call records the start and sets up the track, but computes _end from a delta that does
// not apply here, so both are replaced afterwards. From (10, 0) to a destination of (50, 0) the
// delta becomes (40, 0).
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _end = _destination;
    _delta = _end - _start;
}

// --- Jump ----------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}

// A negative jump count makes init fail. Zero is accepted and gives a straight move, because the
// lift in update is then 0 throughout.
bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    if (jumps < 0) return false;
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }
// Only the travel is negated; the height keeps its sign, so the way back hops to the same side.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _end = _start + _delta;
    _track.start(_start);
}

void JumpBy::update(float t) {
    if (!_target) return;
    // The fraction of the current hop, from 0 up to 1. With 2 jumps, t = 0.25 is halfway through
    // the first hop and t = 0.5 starts the second.
    const float hop = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // A parabola that is 0 at both ends of a hop and reaches _height in the middle: for a height
    // of 40, hop = 0.25 lifts by 30 and hop = 0.5 by 40. At t = 1 the hop fraction is 0 again, so
    // the jump ends on the line's end point.
    const float lift = _height * 4 * hop * (1 - hop);
    _track.place(_target, mix(_start, _end, t) + Vec2{0, lift});
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return make<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    _destination = position;
    return JumpBy::init(duration, {}, height, jumps);
}

JumpTo* JumpTo::clone() const { return create(_duration, _destination, _height, _jumps); }

// As in MoveTo, the end must be set after the base call, which would otherwise overwrite it with
// start plus delta.
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _end = _destination;
    _delta = _end - _start;
}

// --- Bézier --------------------------------------------------------------------------------

Vec2 bezierPoint(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    // The four weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At t = 0
    // only p0 counts and at t = 1 only p3, so the curve meets both end points exactly.
    const float u = 1 - t;
    const float w0 = u * u * u, w1 = 3 * t * u * u, w2 = 3 * t * t * u, w3 = t * t * t;
    return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
            w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return make<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    _config = config;
    return initWithDuration(duration);
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards, relative to where the forward one ended.
    const Vec2 end = _config.endPosition;
    // The control points swap places, and all points are measured from the old end. Controls (0,
    // 10) and (20, 10) with end (20, 0) turn into controls (0, 10) and (-20, 10) with end (-20,
    // 0).
    return create(_duration, {_config.controlPoint2 - end, _config.controlPoint1 - end, -end});
}

// Turns the relative config into four absolute points once, so update only evaluates the curve.
// _config itself stays relative for clone and reverse.
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Vec2 start = target->getPosition();
    _points[0] = start;
    _points[1] = start + _config.controlPoint1;
    _points[2] = start + _config.controlPoint2;
    _points[3] = start + _config.endPosition;
    _track.start(start);
}

void BezierBy::update(float t) {
    if (_target)
        _track.place(_target, bezierPoint(_points[0], _points[1], _points[2], _points[3], t));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return make<BezierTo>(duration, config);
}

BezierTo* BezierTo::clone() const { return create(_duration, _config); }

// The base call supplies the start point and the track; the other three points are then replaced,
// because here the config is already absolute.
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    _points[1] = _config.controlPoint1;
    _points[2] = _config.controlPoint2;
    _points[3] = _config.endPosition;
}

// --- Scale ---------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return make<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    _toX = scaleX;
    _toY = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _toX, _toY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    // _to holds what was asked for and _end what this run aims at. They are equal here, but
    // ScaleBy reads _to as a factor and overwrites _end.
    _endX = _toX;
    _endY = _toY;
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(mix(_startX, _endX, t), mix(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return make<ScaleBy>(duration, scale, scale);
}
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return make<ScaleBy>(duration, scaleX, scaleY);
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _toX, _toY); }

// The reverse uses the inverse factors: 2 becomes 0.5, taking a scale of 1.5 to 3 and back. A
// factor of 0 has no inverse, so the result is nullptr and callers must check for it.
ScaleBy* ScaleBy::reverse() const {
    if (_toX == 0 || _toY == 0) return nullptr;
    return create(_duration, 1 / _toX, 1 / _toY);
}

// Must follow the base call, which reads the start scale and puts the bare factors in _end. A
// start of 1.5 with factor 2 ends at 3.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _toX;
    _endY = _startY * _toY;
}

// --- Rotate --------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return make<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    _destination = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(_duration, _destination); }

// From 350 to a destination of 10 the plain difference is -340, which becomes a delta of 20, so
// the node turns from 350 up to 370.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // remainder() gives the difference in [-180, 180]: the shorter way round.
    _delta = std::remainder(_destination - _start, 360.0f);
}

void RotateTo::update(float t) {
    if (!_target) return;
    // At t = 1 the destination itself is written, so the example above ends at 10 and not at the
    // equivalent 370. Other values of t, overshoot from an ease included, follow the turn.
    _target->setRotation(t == 1 ? _destination : mix(_start, _start + _delta, t));
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return make<RotateBy>(duration, deltaDegrees);
}

bool RotateBy::init(float duration, float deltaDegrees) {
    _delta = deltaDegrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(_duration, _delta); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_delta); }

// The delta is used as given, with no search for the shorter way: 720 makes two full turns and
// leaves the rotation 720 higher.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(mix(_start, _start + _delta, t));
}

// --- Skew ----------------------------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return make<SkewTo>(duration, skewX, skewY);
}

bool SkewTo::init(float duration, float skewX, float skewY) {
    _toX = skewX;
    _toY = skewY;
    return initWithDuration(duration);
}

SkewTo* SkewTo::clone() const { return create(_duration, _toX, _toY); }

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
    _endX = _toX;
    _endY = _toY;
}

void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(mix(_startX, _endX, t));
    _target->setSkewY(mix(_startY, _endY, t));
}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    return make<SkewBy>(duration, deltaX, deltaY);
}

SkewBy* SkewBy::clone() const { return create(_duration, _toX, _toY); }
// Skew changes add up, so negating them undoes the change, and zero needs no special case as it
// does in ScaleBy.
SkewBy* SkewBy::reverse() const { return create(_duration, -_toX, -_toY); }

// Adds the configured change to the start skew read by the base call: a start of 5 with a change
// of 10 ends at 15.
void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    _endX = _startX + _toX;
    _endY = _startY + _toY;
}

// --- Fade and tint -------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    _to = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(_duration, _to); }

// The fade begins at the node's current opacity. A FadeIn on a node at 100 runs from 100 to 255,
// and on a fully opaque node it changes nothing.
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(mixByte(_from, _to, t));
}

FadeIn* FadeIn::create(float duration) { return make<FadeIn>(duration); }
FadeIn* FadeIn::clone() const { return create(_duration); }
// Goes to 0, not back to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) { return make<FadeOut>(duration); }
FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

TintTo* TintTo::create(float duration, const Color3B& color) {
    return make<TintTo>(duration, color);
}
TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

bool TintTo::init(float duration, const Color3B& color) {
    _to = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const { return create(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

// Blends each channel on its own, with the same rounding and clamping as opacity.
void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(
        {mixByte(_from.r, _to.r, t), mixByte(_from.g, _to.g, t), mixByte(_from.b, _to.b, t)});
}

// --- Delay ---------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(_duration); }
// A wait reversed is the same wait, so a reversed sequence can keep its timing.
DelayTime* DelayTime::reverse() const { return create(_duration); }

}  // namespace kt
