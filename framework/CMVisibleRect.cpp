/*
 * Derives one canvas layout from the device frame and keeps it in static fields that the getters
 * return. setupVisibleRect() must run once the frame size is known; before that the getters give
 * the 640 x 960 defaults. The frame size and scene centre are instead asked of the director on
 * each call.
 */
#include "framework/CMVisibleRect.h"

#include <algorithm>

#include "engine/scene/Director.h"

kt::Size CMVisibleRect::_designSize{640, 960};
kt::Size CMVisibleRect::_realDesignSize{640, 960};
kt::Vec2 CMVisibleRect::_designOffset{0, 0};
float CMVisibleRect::_realDesignScale = 1.0f;
kt::Vec2 CMVisibleRect::_designCenter{320, 480};

void CMVisibleRect::setupVisibleRect(float designWidth, float designHeight) {
    auto* director = kt::Director::getInstance();
    const kt::Size frame = director->getFrameSize();
    // The smaller ratio keeps the whole design area on screen; the rest of the frame becomes
    // extra canvas around it, so nothing is cropped and there are no bars.
    const float fit = std::min(frame.width / designWidth, frame.height / designHeight);
    // For a 640 x 960 design on a 1536 x 2048 frame, the ratios are 2.4 and 2.133, so the height
    // decides. The canvas becomes 720 x 960 with an offset of (40, 0).
    _designSize = {designWidth, designHeight};
    _realDesignScale = 1.0f / fit;
    _realDesignSize = {frame.width / fit, frame.height / fit};
    _designOffset = {(_realDesignSize.width - designWidth) * 0.5f,
                     (_realDesignSize.height - designHeight) * 0.5f};
    _designCenter = {designWidth * 0.5f, designHeight * 0.5f};
    // The canvas has the frame's own proportions, so NO_BORDER has nothing to crop.
    director->setDesignResolutionSize(_realDesignSize.width, _realDesignSize.height,
                                      kt::ResolutionPolicy::NO_BORDER);
}

kt::Size CMVisibleRect::getDesignSize() {
    return _designSize;
}
kt::Size CMVisibleRect::getRealDesignSize() {
    return _realDesignSize;
}
kt::Vec2 CMVisibleRect::getDesignOffset() {
    return _designOffset;
}
float CMVisibleRect::getRealDesignScale() {
    return _realDesignScale;
}
kt::Vec2 CMVisibleRect::getDesignCenter() {
    return _designCenter;
}
kt::Size CMVisibleRect::getFrameSize() {
    return kt::Director::getInstance()->getFrameSize();
}

kt::Vec2 CMVisibleRect::getCenterOfScene() {
    const kt::Size visible = kt::Director::getInstance()->getVisibleSize();
    return {visible.width * 0.5f, visible.height * 0.5f};
}
