/*
 * Turns finger events into moves, turns and resizes of a sprite, and refuses those that would
 * break its bounds. onTouchBegan queues the fingers and sets the baselines, onTouchMoved picks the
 * one-finger or two-finger path, and these end in move, rote and scale, which test the polygon's
 * points in world space against the limit. The touch handlers share lastPoint, lastVector and
 * lastDistance, so when a finger joins or leaves, the values the next move reads must be renewed
 * or the sprite jumps.
 */
#include "framework/widgets/MultiSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "framework/components/LQRect.h"

namespace Zub {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float toDegrees(float radians) {
    return radians * 180.0f / kPi;
}
constexpr float toRadians(float degrees) {
    return degrees * kPi / 180.0f;
}

// The signed angle (radians, counter-clockwise positive) that turns `from` onto `to`.
float signedAngle(kt::Vec2 from, kt::Vec2 to) {
    // A zero vector has no direction, so a finger reporting the same place twice adds no turn.
    // atan2 stays within half a turn either way: going from 179 to -179 degrees counts as +2
    // degrees, not -358.
    if (from.lengthSquared() == 0 || to.lengthSquared() == 0) return 0;
    return std::atan2(from.cross(to), from.dot(to));
}

template <class Init>
MultiSprite* build(Init init) {
    auto* sprite = new (std::nothrow) MultiSprite();
    // On success the sprite is autoreleased, so a caller that wants to keep it must retain it or
    // give it a parent.
    if (sprite && init(sprite)) return static_cast<MultiSprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

}  // namespace

MultiSprite* MultiSprite::create(const std::string& path) {
    return build([&](MultiSprite* s) { return s->initWithFile(path); });
}

MultiSprite* MultiSprite::createWithTex(kt::Texture* texture) {
    // setUp reads the content size, so it has to follow the texture; initWithFile makes this call
    // itself.
    return build([&](MultiSprite* s) { return s->initWithTexture(texture) && s->setUp(); });
}

MultiSprite* MultiSprite::createWithTex(kt::Texture* texture, const kt::Rect& rect) {
    return build(
        [&](MultiSprite* s) { return s->initWithTexture(texture, rect, false) && s->setUp(); });
}

bool MultiSprite::initWithFile(const std::string& path) {
    return EventSprite::initWithFile(path) && setUp();
}

// The whole picture is both where it takes fingers and what must stay inside the limit.
bool MultiSprite::setUp() {
    const kt::Size size = getContentSize();
    polygon = LQRect::create({0, 0, size.width, size.height});
    focusRect = {0, 0, size.width, size.height};
    moveRect = {kt::Vec2{0, 0}, kt::Director::getInstance()->getWinSize()};
    return polygon != nullptr;
}

void MultiSprite::setEnable(bool enabled) {
    EventSprite::setEnable(enabled);
    // A disabled listener hears no more of its fingers; forget them so the next touch starts
    // a fresh gesture.
    if (!enabled) {
        touches.clear();
        samples.clear();
    }
}

// Taken off the screen mid-gesture: those fingers will never be heard of again.
void MultiSprite::onExitTransitionDidStart() {
    EventSprite::onExitTransitionDidStart();
    touches.clear();
    samples.clear();
}

// --- Geometry --------------------------------------------------------------------------------

kt::Vec2 MultiSprite::worldCentre() const {
    const kt::Size size = getContentSize();
    return convertToWorldSpace({size.width / 2, size.height / 2});
}

std::vector<kt::Vec2> MultiSprite::worldCheckPoints() const {
    std::vector<kt::Vec2> points;
    // Without a polygon the list is empty, and allInsideLimit accepts an empty list, so the limit
    // then holds nothing back.
    if (!polygon) return points;
    for (const kt::Vec2& point : polygon->getPolygonPoits())
        points.push_back(convertToWorldSpace(point));
    return points;
}

bool MultiSprite::allInsideLimit(const std::vector<kt::Vec2>& points) const {
    if (!limit) return true;
    return std::all_of(points.begin(), points.end(),
                       [&](const kt::Vec2& p) { return limit->containsPoint(p); });
}

void MultiSprite::move(const kt::Vec2& d) {
    std::vector<kt::Vec2> points = worldCheckPoints();
    for (kt::Vec2& point : points) point += d;
    if (!allInsideLimit(points)) return;
    const kt::Vec2 centre = worldCentre();
    // Each edge is tested only for a step towards it, so a sprite already outside can come back:
    // with the centre at x 500 and the right edge at 480, +5 is refused while -5 is checked
    // against the left edge alone. A refusal drops the whole step, both axes.
    if (d.y > 0 && centre.y + d.y > moveRect.getMaxY()) return;
    if (d.y < 0 && centre.y + d.y < moveRect.getMinY()) return;
    if (d.x > 0 && centre.x + d.x > moveRect.getMaxX()) return;
    if (d.x < 0 && centre.x + d.x < moveRect.getMinX()) return;
    // d is a step on screen; the parent may be placed anywhere.
    kt::Node* parent = getParent();
    if (!parent) {
        setPosition(getPosition() + d);
        return;
    }
    const kt::Vec2 world = parent->convertToWorldSpace(getPosition());
    setPosition(parent->convertToNodeSpace(world + d));
}

void MultiSprite::scale(float d) {
    const kt::Size size = getContentSize();
    const float diagonal = std::sqrt(size.width * size.width + size.height * size.height);
    if (diagonal <= 0) return;
    const float previous = getScale();
    // On a 300 by 400 picture (diagonal 500), spreading the fingers by 50 adds 0.1 to the scale. A
    // result out of range is refused, not clamped.
    const float wanted = previous + d / diagonal;
    if (wanted < minScale || wanted > maxScale) return;
    // The check points follow the node's own transform, so the new scale is set first and taken
    // back if one falls outside.
    setScale(wanted);
    if (!allInsideLimit(worldCheckPoints())) setScale(previous);
}

void MultiSprite::rote(float a) {
    if (limit) {
        const kt::Vec2 centre = worldCentre();
        std::vector<kt::Vec2> points = worldCheckPoints();
        // Clockwise on screen is a negative turn in the y-up plane.
        for (kt::Vec2& point : points) point = centre + (point - centre).rotated(-toRadians(a));
        if (!allInsideLimit(points)) return;
    }
    setRotation(getRotation() + a);
}

void MultiSprite::resetSprite() {
    if (!hasStartState) return;
    setAnchorPoint(startState.anchorPoint);
    setScale(startScale);
    setRotation(0);
    kt::Node* parent = getParent();
    // The place was kept in world coordinates, so it is converted through the parent as that
    // stands now.
    setPosition(parent ? parent->convertToNodeSpace(startState.worldPosition)
                       : startState.worldPosition);
}

// --- Fingers ---------------------------------------------------------------------------------

bool MultiSprite::onTouchBegan(kt::Touch* touch, kt::Event*) {
    const kt::Vec2 local = convertToNodeSpace(touch->getLocation());
    // Only the first finger has to land in focusRect; while one is held, others count wherever
    // they land.
    if (!focusRect.containsPoint(local) && touches.empty()) return false;
    touches.emplace_back(touch);
    if (touches.size() == 1) {
        if (!hasStartState) {
            hasStartState = true;
            kt::Node* parent = getParent();
            startState.worldPosition =
                parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
            startState.anchorPoint = getAnchorPoint();
            startScale = getScale();
        }
        lastPoint = touch->getLocation();
        samples.clear();
        mode = kModeUndecided;
    } else if (touches.size() == 2) {
        const kt::Vec2 a = touches[0]->getLocation(), b = touches[1]->getLocation();
        lastPoint = (a + b) * 0.5f;
        lastDistance = a.distance(b);
        lastVector = a - b;
    }
    return true;
}

void MultiSprite::onTouchMoved(kt::Touch* touch, kt::Event*) {
    if (touches.size() >= 2)
        twoFingersMoved();
    else if (touches.size() == 1 && touches[0].get() == touch)
        oneFingerMoved(touch);
}

void MultiSprite::oneFingerMoved(kt::Touch* touch) {
    const kt::Vec2 location = touch->getLocation();
    if (mode == kModeUndecided) {
        // Nearness is judged on the first movement only. For a 300 by 400 picture half the
        // diagonal is 250, so a stroke starting less than 50 from the middle moves the sprite at
        // once.
        if (samples.empty()) {
            const kt::Size size = getContentSize();
            const float halfDiagonal =
                std::sqrt(size.width * size.width + size.height * size.height) / 2;
            const kt::Vec2 local = convertToNodeSpace(location);
            const float fromCentre = local.distance({size.width / 2, size.height / 2});
            if (halfDiagonal > 0 && fromCentre / halfDiagonal < kNearCentre) mode = kModeMove;
        }
        if (mode == kModeUndecided) {
            // Six moves are only collected and the seventh decides. Six points give four bends,
            // summed with their signs: a zigzag cancels out, while a steady arc of 0.07 a bend
            // gives 0.28 and becomes a rotation.
            if (samples.size() < kSamples) {
                samples.push_back(location);
            } else {
                float turning = 0;
                for (std::size_t i = 2; i < samples.size(); ++i)
                    turning +=
                        signedAngle(samples[i - 1] - samples[i - 2], samples[i] - samples[i - 1]);
                mode = std::fabs(turning) >= kTurnThreshold ? kModeRotate : kModeMove;
            }
            lastPoint = location;
            return;
        }
    }
    if (mode == kModeRotate) {
        const kt::Vec2 centre = worldCentre();
        rote(-toDegrees(signedAngle(touch->getPreviousLocation() - centre, location - centre)));
    } else {
        // Right after the decision samples still holds the stroke, and measuring from its first
        // point makes up the travel held back while sampling. Later steps find it empty and use
        // lastPoint.
        move(location - (samples.empty() ? lastPoint : samples.front()));
        samples.clear();
    }
    lastPoint = location;
}

void MultiSprite::twoFingersMoved() {
    const kt::Vec2 a = touches[0]->getLocation(), b = touches[1]->getLocation();
    const kt::Vec2 vector = a - b;
    const float distance = a.distance(b);
    lastPoint = (a + b) * 0.5f;
    // The sprite turns with the fingers: counter-clockwise fingers, counter-clockwise sprite.
    rote(-toDegrees(signedAngle(lastVector, vector)));
    scale(distance - lastDistance);
    // The baselines advance even when rote or scale refused, so refused travel is not made up
    // later.
    lastVector = vector;
    lastDistance = distance;
}

void MultiSprite::forgetTouch(kt::Touch* touch) {
    const auto found = std::find(touches.begin(), touches.end(), touch);
    if (found == touches.end()) return;
    touches.erase(found);
    if (touches.size() == 1) {
        // The finger left behind becomes the new start; measured from the old baseline, its next
        // move would jump.
        lastPoint = touches[0]->getLocation();
    } else if (touches.size() >= 2) {
        // A third finger lifted: the pinch goes on between the two that are left.
        const kt::Vec2 a = touches[0]->getLocation(), b = touches[1]->getLocation();
        lastPoint = (a + b) * 0.5f;
        lastDistance = a.distance(b);
        lastVector = a - b;
    } else {
        samples.clear();
    }
}

void MultiSprite::onTouchEnded(kt::Touch* touch, kt::Event*) {
    forgetTouch(touch);
}

void MultiSprite::onTouchCancle(kt::Touch* touch, kt::Event*) {
    forgetTouch(touch);
}

}  // namespace Zub
