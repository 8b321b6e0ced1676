#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace kt {

// One finger on the screen, from the moment it lands until it lifts. Locations are in design
// points of the running scene (origin bottom-left, y up).
class Touch : public Ref {
public:
    bool init(int id, Vec2 location);

    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    // How far the finger went since the previous event.
    Vec2 getDelta() const { return _location - _previousLocation; }

    // The next position of the same finger.
    void moveTo(Vec2 location);

private:
    int _id = 0;
    Vec2 _location, _previousLocation, _startLocation;
};

}  // namespace kt
