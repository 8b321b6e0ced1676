/*
 * Tests whether points or whole polygons lie inside a polygon, and converts centre-relative points
 * into a node's space or world space. The polygon test runs the point test on the inner corners,
 * and the world conversion starts from the node-space one. Nothing is kept between calls.
 */
#include "framework/components/PolygonHelp.h"

#include <algorithm>

#include "engine/scene/Node.h"

bool PolygonHelp::isPointInPolygon(const kt::Vec2& p, const std::vector<kt::Vec2>& points) {
    bool inside = false;
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const kt::Vec2& a = points[i];
        // The modulo closes the outline by joining the last point to the first. An empty list
        // never enters the loop, so there is no division by zero.
        const kt::Vec2& b = points[(i + 1) % count];
        // For the square (0,0), (4,0), (4,4), (0,4) and p = (1,2), the bottom and top edges span x
        // = 1. Only the top one, at y = 4, lies above p, so inside flips once and stays true.
        const bool spansX = (a.x > p.x && b.x <= p.x) || (a.x <= p.x && p.x < b.x);
        // Only evaluated for edges that span p.x, so b.x != a.x here.
        if (spansX && p.y < a.y + (b.y - a.y) / (b.x - a.x) * (p.x - a.x)) inside = !inside;
    }
    return inside;
}

bool PolygonHelp::isPolygonInPolygon(const std::vector<kt::Vec2>& inner,
                                     const std::vector<kt::Vec2>& outer) {
    return std::all_of(inner.begin(), inner.end(),
                       [&](const kt::Vec2& point) { return isPointInPolygon(point, outer); });
}

std::vector<kt::Vec2> PolygonHelp::convertoNodePoints(const kt::Node* node,
                                                      const std::vector<kt::Vec2>& points) {
    std::vector<kt::Vec2> converted;
    if (!node) return converted;
    const kt::Vec2 half{node->getContentSize().width / 2, node->getContentSize().height / 2};
    for (const auto& point : points) converted.push_back(point + half);
    return converted;
}

std::vector<kt::Vec2> PolygonHelp::convertoWordPoints(const kt::Node* node,
                                                      const std::vector<kt::Vec2>& points) {
    std::vector<kt::Vec2> converted;
    // A null node yields an empty list here, so the loop body never uses it.
    for (const auto& point : convertoNodePoints(node, points))
        converted.push_back(node->convertToWorldSpace(point));
    return converted;
}
