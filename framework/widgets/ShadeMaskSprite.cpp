/*
 * Shows a picture through a mask sprite used as a stencil, and starts or stops the mask's movement
 * over a distance equal to the picture's height. initSprite must succeed before the movement can
 * start, and both action methods share the _running flag.
 */
#include "framework/widgets/ShadeMaskSprite.h"

#include <new>

#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"

ShadeMaskSprite* ShadeMaskSprite::create(const std::string& srcPath, const std::string& maskPath) {
    auto* shade = new (std::nothrow) ShadeMaskSprite();
    if (shade && shade->init() && shade->initSprite(srcPath, maskPath)) {
        shade->autorelease();
        return shade;
    }
    delete shade;
    return nullptr;
}

bool ShadeMaskSprite::initSprite(const std::string& srcPath, const std::string& maskPath) {
    auto* src = kt::Sprite::create(srcPath);
    if (!src) return false;
    auto* mask = kt::Sprite::create(maskPath);
    if (!mask) return false;
    _srcSprite = src;
    _maskSprite = mask;

    setContentSize(src->getContentSize());
    setAnchorPoint({0.5f, 0.5f});
    src->setAnchorPoint({0, 0});
    // makeClipping has to come before the picture is added, because _clipping is used right after
    // it.
    if (!makeClipping(mask)) return false;
    // Hung from its top-left corner at the origin, the stencil starts wholly below the picture.
    mask->setAnchorPoint({0, 1});
    _clipping->addChild(src);

    _distance = src->getContentSize().height;
    _startY = mask->getPositionY();
    return true;
}

void ShadeMaskSprite::resumAction() {
    // A second call while running does nothing, so two moves never run on the mask together.
    if (_running || _ended || !_maskSprite) return;
    _running = true;
    _maskSprite->stopActionByTag(kActionTag);
    runMove(_maskSprite.get(), _distance);
}

void ShadeMaskSprite::pasuAction() {
    if (_maskSprite) _maskSprite->stopActionByTag(kActionTag);
    _running = false;
}
