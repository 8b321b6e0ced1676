/*
 * Slides one sprite vertically under a clipping node whose stencil is a second sprite, and tells a
 * callback when the slide is over. Both initSprite forms record the start height and the distance.
 * resumAction turns these into a tagged move, pasuAction stops that move by its tag, and the call
 * at its end reaches endAction. The running and ended flags decide whether resumAction does
 * anything; resetScrSprite clears both.
 */
#include "framework/widgets/ShadeSprite.h"

#include <cmath>
#include <new>

#include "engine/actions/Actions.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"

namespace Zub {

ShadeSprite* ShadeSprite::create(const std::string& srcPath, const std::string& maskPath,
                                 kt::Vec2 srcPosition, kt::Vec2 maskPosition, int type,
                                 float distanceFactor) {
    auto* shade = new (std::nothrow) ShadeSprite();
    if (shade && shade->init() &&
        shade->initSprite(srcPath, maskPath, srcPosition, maskPosition, type, distanceFactor)) {
        shade->autorelease();
        return shade;
    }
    // autorelease has not been called on this path, so the object is still ours to delete; a null
    // pointer is harmless here.
    delete shade;
    return nullptr;
}

ShadeSprite* ShadeSprite::create(kt::Sprite* srcSprite, kt::Sprite* maskSprite, int type) {
    if (!srcSprite || !maskSprite) return nullptr;
    auto* shade = new (std::nothrow) ShadeSprite();
    if (!shade || !shade->init()) {
        delete shade;
        return nullptr;
    }
    shade->autorelease();
    // This form of initSprite takes no type, so it is set here for resumAction to read later.
    shade->_actionType = type;
    shade->initSprite(srcSprite, maskSprite);
    return shade;
}

// The move's end call points back here; it must not outlive the shade sprite.
ShadeSprite::~ShadeSprite() {
    if (_srcSprite) _srcSprite->stopActionByTag(kActionTag);
    if (_maskSprite) _maskSprite->stopActionByTag(kActionTag);
}

bool ShadeSprite::makeClipping(kt::Sprite* stencil) {
    _clipping = kt::ClippingNode::create(stencil);
    if (!_clipping) return false;
    _clipping->setAlphaThreshold(kAlphaThreshold);
    addChild(_clipping);
    return true;
}

bool ShadeSprite::initSprite(const std::string& srcPath, const std::string& maskPath,
                             kt::Vec2 srcPosition, kt::Vec2 maskPosition, int type,
                             float distanceFactor) {
    // Both pictures are loaded before a member is touched, so a missing file leaves the object as
    // it was.
    auto* src = kt::Sprite::create(srcPath);
    if (!src) return false;
    auto* mask = kt::Sprite::create(maskPath);
    if (!mask) return false;
    _srcSprite = src;
    _maskSprite = mask;
    _actionType = type;

    setContentSize(mask->getContentSize());
    setAnchorPoint({0.5f, 0.5f});
    mask->setAnchorPoint({0, 0});
    mask->setPosition(maskPosition);
    if (!makeClipping(mask)) return false;

    if (type == kShadeRise) src->setAnchorPoint({0, 1});
    if (type == kShadeSink) src->setAnchorPoint({0, 0});
    src->setPosition(srcPosition);
    _clipping->addChild(src);

    // A factor of 0.5 with a picture 400 high gives a slide of 200.
    _distance = distanceFactor * src->getContentSize().height;
    _startY = src->getPositionY();
    return true;
}

void ShadeSprite::initSprite(kt::Sprite* srcSprite, kt::Sprite* maskSprite) {
    _srcSprite = srcSprite;
    _maskSprite = maskSprite;
    setContentSize(maskSprite->getContentSize());
    setAnchorPoint({0.5f, 0.5f});
    if (!makeClipping(maskSprite)) return;
    _clipping->addChild(srcSprite);
    _distance = srcSprite->getContentSize().height;
    _startY = srcSprite->getPositionY();
}

// The move always aims at start + offset, so however often it was interrupted the moving
// part ends in the same place, and what is left of the way is covered at the set speed.
void ShadeSprite::runMove(kt::Node* moving, float offset) {
    // Example: start 100, offset and distance 200, paused at 160. The way left is |60 - 200| =
    // 140, about 4.7 s at speed 30, and the move is 100 - 160 + 200 = 140, ending at 300. The
    // absolute values let the same sum serve a downward slide.
    const float currentY = moving->getPositionY();
    const float remaining = std::fabs(std::fabs(_startY - currentY) - std::fabs(_distance));
    const float duration = _speed > 0 ? remaining / _speed : 0;
    auto* move = kt::MoveBy::create(duration, {0, _startY - currentY + offset});
    auto* sequence = kt::Sequence::create(move, kt::CallFunc::create([this] { endAction(); }));
    // The tag is on the whole sequence, so a pause also drops the pending endAction call.
    sequence->setTag(kActionTag);
    moving->runAction(sequence);
}

void ShadeSprite::resumAction() {
    if (_running || _ended || !_srcSprite) return;
    _srcSprite->stopActionByTag(kActionTag);
    _running = true;
    runMove(_srcSprite.get(), _actionType == kShadeSink ? -_distance : _distance);
}

void ShadeSprite::pasuAction() {
    if (_srcSprite) _srcSprite->stopActionByTag(kActionTag);
    _running = false;
}

void ShadeSprite::endAction() {
    // The flags are set before the callback, so a callback that resets this sprite is not
    // overwritten afterwards.
    _ended = true;
    _running = false;
    if (endCallback) endCallback(this);
}

void ShadeSprite::resetScrSprite() {
    if (!_srcSprite) return;
    _srcSprite->stopActionByTag(kActionTag);
    _srcSprite->setPositionY(_startY);
    _ended = false;
    _running = false;
}

void ShadeSprite::setNewSrc(kt::Sprite* sprite) {
    if (!sprite || !_clipping) return;
    // _startY and _distance are not measured again; the next slide uses the values already held.
    _srcSprite = sprite;
    _clipping->addChild(sprite);
}

}  // namespace Zub
