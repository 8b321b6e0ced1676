#pragma once

#include <vector>

#include "engine/math/Vec2.h"

namespace kt {
class Node;
}

// Polygon tests and point conversions for target areas.
class PolygonHelp {
public:
    // Even-odd crossing test. Edges are half-open in x, so of a rectangle's corners and sides
    // the left side counts as inside and the right side as outside.
    static bool isPointInPolygon(const kt::Vec2& point, const std::vector<kt::Vec2>& points);
    // Every point of `inner` inside `outer` (true for an empty `inner`).
    static bool isPolygonInPolygon(const std::vector<kt::Vec2>& inner,
                                   const std::vector<kt::Vec2>& outer);
    // Points given relative to the node's centre, returned in the node's space.
    static std::vector<kt::Vec2> convertoNodePoints(const kt::Node* node,
                                                    const std::vector<kt::Vec2>& points);
    // Points given relative to the node's centre, returned in world space.
    static std::vector<kt::Vec2> convertoWordPoints(const kt::Node* node,
                                                    const std::vector<kt::Vec2>& points);
};
