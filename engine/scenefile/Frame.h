#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/scenefile/Tween.h"

namespace kt {

class Node;

// The node property a key frame sets.
enum class FrameProperty { Position, Rotation, Scale, Skew, Visible, Opacity };

// One key frame of a timeline track: a value for one property of one node at one frame
// index. Plain data: only the value that matches the property means anything.
class Frame : public Ref {
public:
    static Frame* create(FrameProperty property, int frameIndex);
    bool init(FrameProperty property, int frameIndex);
    Frame* clone() const;

    FrameProperty getProperty() const { return _property; }
    int getFrameIndex() const { return _frameIndex; }
    Tween getTween() const { return _tween; }
    void setTween(Tween tween) { _tween = tween; }

    // The node the frame drives; null once detached, after which applying does nothing.
    Node* getNode() const { return _node; }
    void setNode(Node* node) { _node = node; }

    // A position frame's value, moved by the layout shift of its node (see SceneNodeData).
    Vec2 getPosition() const;
    Vec2 getDesignPosition() const { return _vector; }
    void setPosition(const Vec2& position) { _vector = position; }
    float getRotation() const { return _vector.x; }
    void setRotation(float degrees) { _vector.x = degrees; }
    float getScaleX() const { return _vector.x; }
    float getScaleY() const { return _vector.y; }
    void setScale(float scaleX, float scaleY) { _vector = {scaleX, scaleY}; }
    float getSkewX() const { return _vector.x; }
    float getSkewY() const { return _vector.y; }
    void setSkew(float skewX, float skewY) { _vector = {skewX, skewY}; }
    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    uint8_t getOpacity() const { return _opacity; }
    void setOpacity(uint8_t opacity) { _opacity = opacity; }

    // Sets this frame's value on its node.
    void apply() const;
    // Sets the value a fraction t (0..1, before easing) of the way to `next`.
    void applyTowards(const Frame& next, float t) const;

private:
    FrameProperty _property = FrameProperty::Position;
    int _frameIndex = 0;
    Tween _tween = Tween::Linear;
    Node* _node = nullptr;
    Vec2 _vector;
    bool _visible = true;
    uint8_t _opacity = 255;
};

}  // namespace kt
