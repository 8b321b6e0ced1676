/*
 * Builds a rectangle as polygon corners, so the inherited containsPoint works on it unchanged.
 */
#include "framework/components/LQRect.h"

LQRect* LQRect::create(const kt::Rect& rect) {
    LQRect* area = kt::make<LQRect>();
    if (!area) return nullptr;
    area->_rect = rect;
    const float x = rect.origin.x, y = rect.origin.y;
    const float w = rect.size.width, h = rect.size.height;
    // Origin (10, 20) with size 30 x 40 gives (10, 20), (40, 20), (40, 60), (10, 60).
    area->_points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    return area;
}

kt::Vec2 LQRect::getMidPos() const {
    return {_rect.origin.x + _rect.size.width / 2, _rect.origin.y + _rect.size.height / 2};
}
