/*
 * Drags the owner with the finger and settles it when the touch ends. The first move saves the
 * z-order and start position, then moves place the owner as _moveType says and report it; a
 * release or cancel either leaves it there or sends it back. Going home runs an animation and,
 * beside it, a timer that restores the saved state and sends the closing event. Owner positions
 * are in the parent's space but targets are tested in world space, so the helpers convert between
 * the two.
 */
#include "framework/components/TouchMoveComponent.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "framework/components/PolygonHelp.h"

DYN_IMPLEMENT_CLASS(TouchMoveComponent)

bool TouchMoveComponent::isCotain(kt::Touch* touch) {
    return isPointInNode(getOwner(), touch->getLocation());
}

// --- The drag --------------------------------------------------------------------------------

bool TouchMoveComponent::touchBeganLis(kt::Touch* touch, kt::Event* event) {
    if (!getOwner() || !isCotain(touch)) return false;
    _touching = true;
    _locationPoint = touch->getLocation();
    dispatcherEvent(ComponentTouchBegan);
    return true;
}

void TouchMoveComponent::touchMoveLis(kt::Touch* touch, kt::Event* event) {
    kt::Node* owner = getOwner();
    if (!owner) return;
    // A filled _oldZOrder means the order is already saved. Later moves, or a new drag begun while
    // the owner still glides home, therefore don't save kTopZOrder as the order to restore.
    if (_brintTop && !_oldZOrder) {
        _oldZOrder = owner->getLocalZOrder();
        raiseToTop();
    }
    // Kept from drag to drag: home is where the first move found the owner, unless setOrnagnalPos
    // names another place.
    if (!_startPosition) _startPosition = owner->getPosition();

    // The touch's own delta is in world units. Under a parent both ends are converted instead, so
    // with a parent scaled by 2 a finger step of 10 moves the owner by 5 and it stays under the
    // finger.
    kt::Vec2 delta = touch->getDelta();
    if (owner->getParent())
        delta = toParentSpace(touch->getLocation()) - toParentSpace(touch->getPreviousLocation());
    const kt::Vec2 newPosition = owner->getPosition() + delta;

    // The limit of 4 applies to the converted step, in the parent's units. A longer step cancels
    // the pending rest check; a shorter one starts it.
    _moving = delta.length() > 4;
    if (_moving)
        unSchedule(&TouchMoveComponent::checkTouchMove);
    else
        scheduleRestCheck(&TouchMoveComponent::checkTouchMove);
    _locationPoint = touch->getLocation();

    switch (_moveType) {
    case MoveInsideTargets: {
        const kt::Vec2 p = toParentSpace(touch->getLocation());
        const int index = targetIndexFor(touch, p);
        // The test comes before the move, so a refused step leaves the owner at its last accepted
        // place. ComponentTouchMoveALL goes out either way, after ComponentTouchMove if the step
        // was accepted.
        if (index >= 0) {
            owner->setPosition(p);
            dispatcherEventWithData(ComponentTouchMove, DynAny(touch->getDelta()));
        }
        dispatcherEventWithData(ComponentTouchMoveALL, DynAny(touch->getDelta()));
        break;
    }
    case MoveReportTarget: {
        const kt::Vec2 p = toParentSpace(touch->getLocation());
        // Computed for the place the owner is about to take, before it is moved there. Listeners
        // also get -1 when no target is hit.
        const int index = getTargetIndex(getCheckPointInPoints(p));
        owner->setPosition(p);
        dispatcherEventWithData(ComponentTouchMoveInRect, DynAny(index));
        break;
    }
    // MoveBackHome and MoveFree both follow the finger here; they differ only when the touch ends.
    default:
        // If the owner's z-order was changed during the drag, it is raised again.
        if (_brintTop && owner->getLocalZOrder() != kTopZOrder) raiseToTop();
        owner->setPosition(newPosition);
        dispatcherEventWithData(ComponentTouchMove, DynAny(touch->getDelta()));
        break;
    }
}

void TouchMoveComponent::touchEndLis(kt::Touch* touch, kt::Event* event) {
    _touching = false;
    unSchedule(&TouchMoveComponent::checkTouchMove);
    kt::Node* owner = getOwner();
    if (!owner) return;
    switch (_moveType) {
    case MoveBackHome: {
        const int index = getTargetIndex(getCheckPointInPoints(owner->getPosition()));
        // No end event is sent for a miss. When there is a start position, ComponentTouchCancle
        // follows from bakeToStartEnd after the glide.
        if (index < 0) {
            backToStart();
            return;
        }
        _oldZOrder.reset();  // placed: it stays on top
        dispatcherEventWithData(ComponentTouchEnd, DynAny(index));
        break;
    }
    case MoveReportTarget: {
        const int index = getTargetIndex(getCheckPointInPoints(owner->getPosition()));
        // Over a target the owner keeps its raised order. Outside one the old order stays saved,
        // so a cancel in a later drag can still restore it.
        if (index >= 0) _oldZOrder.reset();
        dispatcherEventWithData(ComponentTouchEnd, DynAny(index));
        break;
    }
    default:
        // Forgetting the saved order leaves the owner raised, and the next drag saves whatever
        // order it has by then.
        _oldZOrder.reset();
        dispatcherEvent(ComponentTouchEnd);
        break;
    }
}

void TouchMoveComponent::touchCanceLis(kt::Touch* touch, kt::Event* event) {
    _touching = false;
    unSchedule(&TouchMoveComponent::checkTouchMove);
    // Returns without an event, because bakeToStartEnd sends ComponentTouchCancle itself; sending
    // it here as well would report the cancel twice.
    if (_moveType == MoveBackHome) {
        backToStart();
        return;
    }
    kt::Node* owner = getOwner();
    // In the other modes only the z-order goes back; the owner stays where the finger left it.
    if (_oldZOrder && owner && owner->getParent())
        owner->getParent()->reorderChild(owner, *_oldZOrder);
    _oldZOrder.reset();
    dispatcherEvent(ComponentTouchCancle);
}

void TouchMoveComponent::checkTouchMove(float elapsed) {
    if (!_moving) dispatcherEvent(ComponentTouchMoveStand);
}

// --- Going home ------------------------------------------------------------------------------

void TouchMoveComponent::backToStart() {
    kt::Node* owner = getOwner();
    // Until a move or setOrnagnalPos has supplied a start position there is nowhere to go, so
    // nothing runs and no event follows.
    if (!_startPosition || !owner) return;
    // A glide left from an earlier release would compete with the new one for the position, so it
    // is stopped first, found by its tag.
    owner->stopActionByTag(backActionTag);
    auto* glide = kt::EaseElasticOut::create(kt::MoveTo::create(0.2f, *_startPosition), 0.3f);
    auto* back = kt::Sequence::create(glide, kt::CallFunc::create([] {}));
    back->setTag(backActionTag);
    owner->runAction(back);
    // The timer is restarted to match the 0.2 s of the newest glide; one left from an earlier
    // release would end this return too soon.
    unSchedule(&TouchMoveComponent::bakeToStartEnd);
    scheduleOnce(&TouchMoveComponent::bakeToStartEnd, 0.2f);
}

void TouchMoveComponent::bakeToStartEnd(float elapsed) {
    kt::Node* owner = getOwner();
    if (!owner) return;
    // No forced redraw here: our frame is composed after the step, so the restored z-order
    // and position show together.
    if (_oldZOrder) {
        if (owner->getParent()) owner->getParent()->reorderChild(owner, *_oldZOrder);
        _oldZOrder.reset();
    }
    // The timer and the action run separately and need not finish in the same step, so the exact
    // home position is set here.
    if (_startPosition) owner->setPosition(*_startPosition);
    dispatcherEvent(ComponentTouchCancle);
}

void TouchMoveComponent::moveBackSchedle(float elapsed) {}

// --- Targets ---------------------------------------------------------------------------------

void TouchMoveComponent::setTarget(LQPolygon* polygon) {
    _targets.clear();
    if (polygon) _targets.emplace_back(polygon);
}

// Null entries are left out, so reported indexes count only the real polygons: from {A, null, B},
// B gets index 1.
void TouchMoveComponent::setTargets(const std::vector<LQPolygon*>& polygons) {
    _targets.clear();
    for (LQPolygon* polygon : polygons)
        if (polygon) _targets.emplace_back(polygon);
}

void TouchMoveComponent::removeTargets(int index) {
    if (index < 0 || index >= static_cast<int>(_targets.size())) return;
    // Targets behind the removed one move down by one, so an index reported earlier may now mean
    // another polygon.
    _targets.erase(_targets.begin() + index);
}

void TouchMoveComponent::removeTargets(LQPolygon* polygon) {
    auto found = std::find(_targets.begin(), _targets.end(), polygon);
    if (found != _targets.end()) _targets.erase(found);
}

int TouchMoveComponent::getTargetIndex(const kt::Vec2& worldPoint) const {
    for (std::size_t i = 0; i < _targets.size(); ++i)
        if (_targets[i]->containsPoint(worldPoint)) return static_cast<int>(i);
    return -1;
}

kt::Vec2 TouchMoveComponent::getCheckPointInPoints(const kt::Vec2& position) {
    kt::Node* owner = getOwner();
    if (!owner) return position;
    const kt::Size& size = owner->getContentSize();
    // _checkPoint is a fraction of the content size: (0.5, 0.5) on a 100 by 40 owner is the local
    // point (50, 20).
    const kt::Vec2 local{_checkPoint.x * size.width, _checkPoint.y * size.height};
    // Takes the check point's present world place and shifts it by the distance to the asked
    // position. With the point at (300, 200), the owner at (250, 180) and position (260, 180), the
    // result is (310, 200).
    return owner->convertToWorldSpace(local) + position - owner->getPosition();
}

bool TouchMoveComponent::checkInlimit() {
    kt::Node* owner = getOwner();
    return owner && getTargetIndex(getCheckPointInPoints(owner->getPosition())) >= 0;
}

// --- Helpers ---------------------------------------------------------------------------------

void TouchMoveComponent::raiseToTop() {
    kt::Node* owner = getOwner();
    if (kt::Node* parent = owner->getParent())
        parent->reorderChild(owner, kTopZOrder);
    else
        owner->setLocalZOrder(kTopZOrder);
}

kt::Vec2 TouchMoveComponent::toParentSpace(const kt::Vec2& worldPoint) const {
    // Needs an owner, which touchMoveLis checks before calling. Without a parent, world
    // coordinates are used as they are.
    kt::Node* parent = getOwner()->getParent();
    return parent ? parent->convertToNodeSpace(worldPoint) : worldPoint;
}

int TouchMoveComponent::targetIndexFor(kt::Touch* touch, const kt::Vec2& parentPoint) {
    // The point test uses parentPoint; the polygon test ignores it and works from the touch
    // itself.
    if (!_checkPolygon) return getTargetIndex(getCheckPointInPoints(parentPoint));
    return polygonTargetIndex(touch);
}

// The check polygon moved so that the owner's centre is under the finger, in world space.
int TouchMoveComponent::polygonTargetIndex(kt::Touch* touch) {
    kt::Node* owner = getOwner();
    const kt::Size& size = owner->getContentSize();
    // How far the finger is from the owner's centre, in the owner's space: on a 100 by 40 owner
    // with the finger at (70, 20) it is (20, 0), and each polygon point is shifted by that before
    // it goes to world space.
    const kt::Vec2 offset =
        owner->convertToNodeSpace(touch->getLocation()) - kt::Vec2{size.width / 2, size.height / 2};
    std::vector<kt::Vec2> points;
    for (const kt::Vec2& point : _checkPolygon->getPolygonPoits())
        points.push_back(owner->convertToWorldSpace(point + offset));
    // The first target that holds all the points wins. A check polygon without points passes for
    // the first target, as an empty inner polygon counts as inside.
    for (std::size_t i = 0; i < _targets.size(); ++i)
        if (PolygonHelp::isPolygonInPolygon(points, _targets[i]->getPolygonPoits()))
            return static_cast<int>(i);
    return -1;
}
