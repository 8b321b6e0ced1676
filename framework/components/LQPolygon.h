#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

// A target area: an ordered list of points (world space where targets are concerned).
class LQPolygon : public kt::Ref {
public:
    static LQPolygon* create(const std::vector<kt::Vec2>& points);

    ~LQPolygon() override = default;
    // A polygon without points contains every point.
    virtual bool containsPoint(const kt::Vec2& point) const;
    virtual bool init() { return true; }
    virtual float distanceToPoint(const kt::Vec2& point) const { return 0; }

    const std::vector<kt::Vec2>& getPolygonPoits() const { return _points; }
    void setPolygonPoits(const std::vector<kt::Vec2>& points) { _points = points; }

protected:
    std::vector<kt::Vec2> _points;
};
