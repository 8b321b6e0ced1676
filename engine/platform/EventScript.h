#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace kt {

// The verbs of an event file. Coordinates are design points of the running scene.
enum class ScriptVerb {
    Tap,         // tap X Y
    Down,        // down ID X Y
    Move,        // move ID X Y
    Up,          // up ID X Y
    Drag,        // drag X1 Y1 X2 Y2 SECONDS
    TapNode,     // tap-node NAME
    DragNode,    // drag-node NAME X Y SECONDS
    Rub,         // rub X Y SECONDS
    RubNode,     // rub-node NAME SECONDS
    KeyBack,     // key back
    Tilt,        // tilt X Y Z
    Background,  // background
    Foreground,  // foreground
    Shot,        // shot PATH
    Dump,        // dump NAME
    Quit,        // quit
    KeyMute,     // key mute
    AnswerGate,  // answer-gate
    Pinch,       // pinch X Y R1 R2 SECONDS
    Turn,        // turn X Y R DEGREES SECONDS
    PinchNode,   // pinch-node NAME R1 R2 SECONDS
    TurnNode,    // turn-node NAME R DEGREES SECONDS
};

std::string_view toString(ScriptVerb verb);

// One line of an event file, "TIME VERB ARGS".
struct ScriptEvent {
    double time = 0;  // seconds from launch
    ScriptVerb verb = ScriptVerb::Quit;
    int line = 0;
    int finger = 0;      // down, move, up
    Vec2 point;          // where a tap, finger, drag or rub starts
    Vec2 target;         // where a drag ends
    double seconds = 0;  // how long a drag or rub takes
    Vec3 tilt;           // the accelerometer reading, in units of gravity
    std::string text;    // a node name or a file path
    float radius = 0;    // pinch: the fingers' start distance from the point; turn: always
    float radiusTo = 0;  // pinch: their end distance
    float degrees = 0;   // turn: how far round, clockwise
};

struct EventScript {
    std::vector<ScriptEvent> events;  // in file order, times never decreasing
    std::string error;                // "FILE:LINE: reason"; empty when the file is good
};

// '#' starts a comment; blank lines are skipped. The first bad line stops the parse.
EventScript parseEventScript(std::string_view text, const std::string& fileName);
EventScript loadEventScript(const std::string& path);

}  // namespace kt
