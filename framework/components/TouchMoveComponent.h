#pragma once

#include <optional>
#include <vector>

#include "framework/components/LQPolygon.h"
#include "framework/components/TouchComponent.h"

// How a TouchMoveComponent handles moves and releases.
enum MoveComponentType : int {
    // Follows the finger; released outside every target it glides home.
    MoveBackHome = 0,
    // Jumps under the finger, but only where its check point (or polygon) stays in a target.
    MoveInsideTargets = 1,
    // Goes under the finger and reports the target it is over.
    MoveReportTarget = 2,
    // Follows the finger and stays where it is released.
    MoveFree = 3,
};

// Drags its owner around, tests it against target areas (world space) and sends it home when
// it is dropped outside them.
class TouchMoveComponent : public TouchComponent {
    DYN_DECLARE_CLASS(TouchMoveComponent)

    static constexpr int backActionTag = 999;
    static constexpr int kTopZOrder = 500;

    bool isCotain(kt::Touch* touch) override;
    bool touchBeganLis(kt::Touch* touch, kt::Event* event) override;
    void touchMoveLis(kt::Touch* touch, kt::Event* event) override;
    void touchEndLis(kt::Touch* touch, kt::Event* event) override;
    void touchCanceLis(kt::Touch* touch, kt::Event* event) override;
    virtual bool getBrintTop() const { return _brintTop; }
    virtual void setBrintTop(bool bringToTop) { _brintTop = bringToTop; }
    virtual int getMoveType() const { return _moveType; }
    virtual void setMoveType(int type) { _moveType = type; }
    virtual LQPolygon* getCheckPolygon() const { return _checkPolygon.get(); }
    virtual void setCheckPolygon(LQPolygon* polygon) { _checkPolygon = polygon; }
    virtual const kt::Vec2& getCheckPoint() const { return _checkPoint; }
    virtual void setCheckPoint(const kt::Vec2& point) { _checkPoint = point; }
    virtual const kt::Vec2& getLocationPoint() const { return _locationPoint; }
    virtual void setLocationPoint(const kt::Vec2& point) { _locationPoint = point; }
    // Where the check point would be (world space) with the owner at `position` (parent space).
    virtual kt::Vec2 getCheckPointInPoints(const kt::Vec2& position);
    virtual void backToStart();
    // A per-frame way home that nothing uses; kept for its place in the interface.
    virtual void moveBackSchedle(float elapsed);
    virtual void checkTouchMove(float elapsed);
    virtual void bakeToStartEnd(float elapsed);

    // --- Targets ---------------------------------------------------------------------------
    void setTarget(LQPolygon* polygon);
    void setTargets(const std::vector<LQPolygon*>& polygons);
    void removeTargets(int index);
    void removeTargets(LQPolygon* polygon);
    const std::vector<kt::RefPtr<LQPolygon>>& getTargets() const { return _targets; }
    // The first target holding the point, or -1.
    int getTargetIndex(const kt::Vec2& worldPoint) const;
    // Whether the check point lies in a target where the owner stands now.
    bool checkInlimit();

    void setOrnagnalPos(const kt::Vec2& position) { _startPosition = position; }
    kt::Vec2 getOrnagnalPos() const { return _startPosition.value_or(kt::Vec2{}); }
    int getOldZorder() const { return _oldZOrder.value_or(0); }
    bool isTouching() const { return _touching; }
    bool isMoving() const { return _moving; }

protected:
    void raiseToTop();
    int targetIndexFor(kt::Touch* touch, const kt::Vec2& parentPoint);
    int polygonTargetIndex(kt::Touch* touch);
    kt::Vec2 toParentSpace(const kt::Vec2& worldPoint) const;

    bool _brintTop = true;
    int _moveType = MoveFree;
    kt::RefPtr<LQPolygon> _checkPolygon;
    kt::Vec2 _checkPoint{0.5f, 0.5f};
    kt::Vec2 _locationPoint;
    std::optional<int> _oldZOrder;
    std::optional<kt::Vec2> _startPosition;
    bool _touching = false;
    bool _moving = false;
    std::vector<kt::RefPtr<LQPolygon>> _targets;
};
