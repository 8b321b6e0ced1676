#pragma once

#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/math/Rect.h"
#include "framework/components/LQPolygon.h"
#include "framework/widgets/EventSprite.h"

namespace Zub {

// A placed decoration the player moves with one finger, turns with one or two, and pinches
// bigger or smaller with two, always keeping its check points inside its limit. One finger
// starting near the middle moves it; otherwise the first few samples of the stroke decide
// between moving and turning.
class MultiSprite : public EventSprite {
public:
    static MultiSprite* create(const std::string& path);
    static MultiSprite* createWithTex(kt::Texture* texture);
    static MultiSprite* createWithTex(kt::Texture* texture, const kt::Rect& rect);
    bool initWithFile(const std::string& path);

    virtual LQPolygon* getLimit() { return limit.get(); }
    virtual void setLimit(LQPolygon* value) { limit = value; }
    virtual LQPolygon* getPolygon() { return polygon.get(); }
    virtual void setPolygon(LQPolygon* value) { polygon = value; }
    virtual float getMaxScale() { return maxScale; }
    virtual void setMaxScale(float value) { maxScale = value; }
    virtual float getMinScale() { return minScale; }
    virtual void setMinScale(float value) { minScale = value; }

    void setFocusrect(const kt::Rect& rect) { focusRect = rect; }
    void setMoveRect(const kt::Rect& rect) { moveRect = rect; }
    const kt::Rect& getFocusrect() const { return focusRect; }
    const kt::Rect& getMoveRect() const { return moveRect; }
    int getMode() const { return mode; }
    std::size_t getTouchCount() const { return touches.size(); }

    // Each refuses what would take a check point out of the limit (or the centre out of
    // moveRect, for moves); d is in world points, a in degrees clockwise.
    void move(const kt::Vec2& d);
    void scale(float d);
    void rote(float a);
    // Back to where, how big and how anchored it was at its first touch, unturned.
    void resetSprite();

    void setEnable(bool enabled) override;
    void onExitTransitionDidStart() override;
    bool onTouchBegan(kt::Touch* touch, kt::Event* event) override;
    void onTouchMoved(kt::Touch* touch, kt::Event* event) override;
    void onTouchEnded(kt::Touch* touch, kt::Event* event) override;
    void onTouchCancle(kt::Touch* touch, kt::Event* event) override;

    static constexpr int kModeMove = 0;
    static constexpr int kModeRotate = 1;
    static constexpr int kModeUndecided = 2;
    static constexpr std::size_t kSamples = 6;
    // Nearer the centre than this share of half the diagonal, a stroke always moves.
    static constexpr float kNearCentre = 0.2f;
    // Turning of the sampled stroke (radians) from which it counts as a rotation.
    static constexpr float kTurnThreshold = 0.25f;

protected:
    struct StartState {
        kt::Vec2 worldPosition;
        kt::Vec2 anchorPoint;
    };

    kt::RefPtr<LQPolygon> limit;
    kt::RefPtr<LQPolygon> polygon;
    float maxScale = 1.0f;
    float minScale = 0.5f;
    kt::Rect focusRect;
    kt::Rect moveRect;
    std::vector<kt::RefPtr<kt::Touch>> touches;
    StartState startState;
    kt::Vec2 lastPoint;
    kt::Vec2 lastVector;
    float lastDistance = 0;
    float startScale = 1.0f;
    std::vector<kt::Vec2> samples;
    int mode = kModeUndecided;

private:
    bool setUp();
    void oneFingerMoved(kt::Touch* touch);
    void twoFingersMoved();
    void forgetTouch(kt::Touch* touch);
    kt::Vec2 worldCentre() const;
    std::vector<kt::Vec2> worldCheckPoints() const;
    bool allInsideLimit(const std::vector<kt::Vec2>& points) const;
    bool hasStartState = false;
};

}  // namespace Zub
