/*
 * Writes a key frame's value to its node, either as it stands through apply() or blended with the
 * next frame through applyTowards(). Position, rotation, scale and skew share _vector, so one
 * blend serves them all; opacity and visibility have fields of their own. The node is a plain
 * pointer that the frame does not keep alive, so it must be cleared before the node goes away.
 */
#include "engine/scenefile/Frame.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scenefile/SceneNodeData.h"

namespace kt {

Frame* Frame::create(FrameProperty property, int frameIndex) {
    return make<Frame>(property, frameIndex);
}

bool Frame::init(FrameProperty property, int frameIndex) {
    _property = property;
    _frameIndex = frameIndex;
    return true;
}

Frame* Frame::clone() const {
    // The copy starts without a node.
    Frame* copy = create(_property, _frameIndex);
    if (!copy) return nullptr;
    copy->_tween = _tween;
    copy->_vector = _vector;
    copy->_visible = _visible;
    copy->_opacity = _opacity;
    return copy;
}

Vec2 Frame::getPosition() const { return _vector + SceneNodeData::layoutShiftOf(_node); }

void Frame::apply() const {
    if (!_node) return;
    switch (_property) {
        case FrameProperty::Position:
            _node->setPosition(getPosition());
            break;
        case FrameProperty::Rotation:
            _node->setRotation(_vector.x);
            break;
        case FrameProperty::Scale:
            _node->setScale(_vector.x, _vector.y);
            break;
        case FrameProperty::Skew:
            _node->setSkewX(_vector.x);
            _node->setSkewY(_vector.y);
            break;
        case FrameProperty::Visible:
            _node->setVisible(_visible);
            break;
        case FrameProperty::Opacity:
            _node->setOpacity(_opacity);
            break;
    }
}

void Frame::applyTowards(const Frame& next, float t) const {
    if (!_node) return;
    // Visibility and constant tweens hold this frame's value until the next frame takes over.
    if (_property == FrameProperty::Visible || _tween == Tween::Constant || t <= 0) {
        apply();
        return;
    }
    const float k = tweenValue(_tween, t);
    // Plain linear blending, also for angles: 350 to 10 degrees passes 180 halfway instead of
    // taking the short way round.
    const Vec2 value = _vector + (next._vector - _vector) * k;
    switch (_property) {
        case FrameProperty::Position:
            _node->setPosition(value + SceneNodeData::layoutShiftOf(_node));
            break;
        case FrameProperty::Rotation:
            _node->setRotation(value.x);
            break;
        case FrameProperty::Scale:
            _node->setScale(value.x, value.y);
            break;
        case FrameProperty::Skew:
            _node->setSkewX(value.x);
            _node->setSkewY(value.y);
            break;
        case FrameProperty::Opacity: {
            float opacity = _opacity + (float(next._opacity) - _opacity) * k;
            // The clamp comes before the narrowing cast in case the easing overshoots: 200 towards
            // 255 at k = 1.2 gives 266, stored as 255.
            _node->setOpacity(uint8_t(std::lround(std::fmin(255.0f, std::fmax(0.0f, opacity)))));
            break;
        }
        case FrameProperty::Visible:
            break;
    }
}

}  // namespace kt
