#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace kt {

// The desktop standing in for a phone: the left mouse button is one finger, a held modifier
// key adds a second finger mirrored around the window centre (pinch and turn), real touch
// screen fingers are fingers, Escape and Backspace are the back key, and holding an arrow key
// tilts the device (it levels again when the key is let go). Positions come in frame pixels
// with y down, as windows report them; the fingers reach the Director's event dispatcher in
// design points of the running scene.
class DesktopInput {
public:
    enum class Arrow { Left, Right, Up, Down };

    static constexpr int kMouseFinger = 0;
    static constexpr int kMirrorFinger = 1;
    static constexpr float kMaxTiltDegrees = 60;
    static constexpr float kTiltDegreesPerSecond = 120;

    // Frame pixels (y down) to design points of the running scene.
    static Vec2 pixelToDesign(Vec2 pixel);

    void mouseDown(Vec2 pixel);
    void mouseMove(Vec2 pixel);
    void mouseUp(Vec2 pixel);
    // Ctrl or Shift: while held, the mouse finger has a mirrored twin.
    void setMirrorHeld(bool held);

    void fingerDown(std::int64_t finger, Vec2 pixel);
    void fingerMove(std::int64_t finger, Vec2 pixel);
    void fingerUp(std::int64_t finger, Vec2 pixel);

    void backKey(bool pressed);
    // M: the grown-ups' mute, switched on each press.
    void muteKey(bool pressed);
    void setMuteHandler(std::function<void()> handler) { _muteHandler = std::move(handler); }
    void arrowKey(Arrow arrow, bool pressed);

    // Turns the device towards what the held arrows ask; true when the reading changed.
    bool updateTilt(float dt);
    // The accelerometer reading of the tilt, in units of gravity; (0, 0, -1) lying flat.
    Vec3 getReading() const;

    // Every finger is gone (the app went to the background; the dispatcher cancels them).
    void forgetFingers();

private:
    static Vec2 mirrored(Vec2 pixel);
    void mirrorDown();
    void mirrorUp();

    bool _mouseDown = false;
    bool _mirrorHeld = false;
    bool _mirrorDown = false;
    Vec2 _mousePixel;
    std::map<std::int64_t, int> _fingers;  // touch screen finger -> our finger id
    std::function<void()> _muteHandler;

    bool _arrows[4] = {false, false, false, false};
    float _rollDegrees = 0;   // right side down is positive
    float _pitchDegrees = 0;  // top edge down is positive
};

}  // namespace kt
