/*
 * Tracks a finger's start, previous and current locations; right after init its delta is zero.
 */
#include "engine/input/Touch.h"

namespace kt {

bool Touch::init(int id, Vec2 location) {
    _id = id;
    _location = _previousLocation = _startLocation = location;
    return true;
}

void Touch::moveTo(Vec2 location) {
    _previousLocation = _location;
    _location = location;
}

}  // namespace kt
