/*
 * Builds point-list areas and answers hit tests, passing any area that has points to PolygonHelp.
 */
#include "framework/components/LQPolygon.h"

#include "framework/components/PolygonHelp.h"

LQPolygon* LQPolygon::create(const std::vector<kt::Vec2>& points) {
    LQPolygon* polygon = kt::make<LQPolygon>();
    if (polygon) polygon->_points = points;
    return polygon;
}

bool LQPolygon::containsPoint(const kt::Vec2& point) const {
    // Decided here, so the helper receives at least one point.
    if (_points.empty()) return true;
    return PolygonHelp::isPointInPolygon(point, _points);
}
