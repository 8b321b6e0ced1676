#pragma once

#include "engine/math/Rect.h"
#include "framework/components/LQPolygon.h"

// A rectangular target, kept as its four corners (counter-clockwise from the origin) and as
// the rectangle itself.
class LQRect : public LQPolygon {
public:
    static LQRect* create(const kt::Rect& rect);

    const kt::Rect& getRect() const { return _rect; }
    kt::Vec2 getMidPos() const;

private:
    kt::Rect _rect;
};
