/*
 * Turns mouse, touch screen and key events into touches and key events for the Director's
 * dispatcher, and held arrows into a simulated tilt. Touches are sent at once, from within the
 * call that reports them, after conversion from pixels to design points. The mouse, its twin and
 * the touch screen fingers have separate ids, so they can be down together. Tilt is polled
 * instead: arrow events only set flags, updateTilt moves the angles towards them, and getReading
 * turns the angles into a vector.
 */
#include "engine/platform/DesktopInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventKeyboard.h"
#include "engine/scene/Director.h"

namespace kt {

namespace {

EventDispatcher& dispatcher() {
    return *Director::getInstance()->getEventDispatcher();
}

void begin(int id, Vec2 pixel) {
    dispatcher().handleTouchesBegin({{id, DesktopInput::pixelToDesign(pixel)}});
}
void move(int id, Vec2 pixel) {
    dispatcher().handleTouchesMove({{id, DesktopInput::pixelToDesign(pixel)}});
}
void end(int id, Vec2 pixel) {
    dispatcher().handleTouchesEnd({{id, DesktopInput::pixelToDesign(pixel)}});
}

// Stops exactly at the target instead of overshooting; step must not be negative.
float approach(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

}  // namespace

Vec2 DesktopInput::pixelToDesign(Vec2 pixel) {
    const Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    // Windows count y downwards and design points upwards. With a frame height of 600, scale 2 and
    // origin (0, 0), pixel (100, 150) becomes (50, 225).
    const float flippedY = director->getFrameSize().height - pixel.y;
    return {origin.x + pixel.x / director->getScaleX(),
            origin.y + flippedY / director->getScaleY()};
}

Vec2 DesktopInput::mirrored(Vec2 pixel) {
    const Size frame = Director::getInstance()->getFrameSize();
    // Both axes flip, so the frame centre is always midway: in an 800 by 600 frame, (100, 150)
    // gives (700, 450).
    return {frame.width - pixel.x, frame.height - pixel.y};
}

// --- The mouse and its mirrored twin --------------------------------------------------------

void DesktopInput::mouseDown(Vec2 pixel) {
    if (_mouseDown) return;
    _mouseDown = true;
    _mousePixel = pixel;
    begin(kMouseFinger, pixel);
    // The modifier may have been held before the button, so the twin starts here too.
    if (_mirrorHeld) mirrorDown();
}

void DesktopInput::mouseMove(Vec2 pixel) {
    if (!_mouseDown) return;
    _mousePixel = pixel;
    // Both fingers move in one event, as two fingers of a pinch do.
    std::vector<TouchPoint> touches{{kMouseFinger, pixelToDesign(pixel)}};
    if (_mirrorDown) touches.push_back({kMirrorFinger, pixelToDesign(mirrored(pixel))});
    dispatcher().handleTouchesMove(touches);
}

void DesktopInput::mouseUp(Vec2 pixel) {
    if (!_mouseDown) return;
    // Stored before mirrorUp(), which reads it, so the twin lifts opposite the release point.
    _mousePixel = pixel;
    _mouseDown = false;
    if (_mirrorDown) mirrorUp();
    end(kMouseFinger, pixel);
}

void DesktopInput::setMirrorHeld(bool held) {
    // Kept even with the button up, for the next mouseDown().
    _mirrorHeld = held;
    if (!_mouseDown) return;
    if (held && !_mirrorDown) mirrorDown();
    if (!held && _mirrorDown) mirrorUp();
}

void DesktopInput::mirrorDown() {
    _mirrorDown = true;
    begin(kMirrorFinger, mirrored(_mousePixel));
}

void DesktopInput::mirrorUp() {
    _mirrorDown = false;
    end(kMirrorFinger, mirrored(_mousePixel));
}

// --- Touch screen fingers -------------------------------------------------------------------

void DesktopInput::fingerDown(std::int64_t finger, Vec2 pixel) {
    if (_fingers.count(finger)) return;
    // Ids above the mouse's two, lowest free first.
    for (int id = kMirrorFinger + 1; id < EventDispatcher::kMaxTouches; ++id) {
        // Ids are reused: with 2 and 3 down, lifting 2 gives the next finger 2. If none is free,
        // the finger stays out of the map and its moves and release are ignored.
        const bool taken = std::any_of(_fingers.begin(), _fingers.end(),
                                       [id](const auto& entry) { return entry.second == id; });
        if (taken) continue;
        _fingers[finger] = id;
        begin(id, pixel);
        return;
    }
}

void DesktopInput::fingerMove(std::int64_t finger, Vec2 pixel) {
    if (auto known = _fingers.find(finger); known != _fingers.end()) move(known->second, pixel);
}

void DesktopInput::fingerUp(std::int64_t finger, Vec2 pixel) {
    auto known = _fingers.find(finger);
    if (known == _fingers.end()) return;
    // Copied first, because erasing invalidates the iterator.
    const int id = known->second;
    _fingers.erase(known);
    end(id, pixel);
}

void DesktopInput::forgetFingers() {
    // No touch end is sent from here, and a button release that arrives later is ignored by
    // mouseUp().
    _mouseDown = false;
    _mirrorDown = false;
    _fingers.clear();
}

// --- Keys -----------------------------------------------------------------------------------

void DesktopInput::backKey(bool pressed) {
    dispatcher().handleKey(KeyCode::KEY_BACK, pressed);
}

void DesktopInput::muteKey(bool pressed) {
    if (pressed && _muteHandler) _muteHandler();
}

void DesktopInput::arrowKey(Arrow arrow, bool pressed) {
    _arrows[static_cast<int>(arrow)] = pressed;
}

bool DesktopInput::updateTilt(float dt) {
    const auto held = [this](Arrow arrow) { return _arrows[static_cast<int>(arrow)]; };
    // Opposite arrows cancel out, and with none held the target is 0, which levels the device.
    const float roll =
        (held(Arrow::Right) ? kMaxTiltDegrees : 0) - (held(Arrow::Left) ? kMaxTiltDegrees : 0);
    const float pitch =
        (held(Arrow::Up) ? kMaxTiltDegrees : 0) - (held(Arrow::Down) ? kMaxTiltDegrees : 0);
    // A dt of 0.25 allows 30 degrees, so full tilt takes half a second; a negative dt counts as 0.
    const float step = kTiltDegreesPerSecond * std::max(0.0f, dt);
    const float newRoll = approach(_rollDegrees, roll, step);
    const float newPitch = approach(_pitchDegrees, pitch, step);
    const bool changed = newRoll != _rollDegrees || newPitch != _pitchDegrees;
    _rollDegrees = newRoll;
    _pitchDegrees = newPitch;
    return changed;
}

Vec3 DesktopInput::getReading() const {
    // Gravity seen by a device turned by roll and pitch from lying flat, face up.
    constexpr float kRadians = 3.14159265358979f / 180;
    const float roll = _rollDegrees * kRadians, pitch = _pitchDegrees * kRadians;
    // The vector's length stays 1 at any angle: roll 60 with pitch 0 gives about (0.87, 0, -0.5).
    return {std::sin(roll) * std::cos(pitch), std::sin(pitch), -std::cos(roll) * std::cos(pitch)};
}

}  // namespace kt
