/*
 * Draws a sprite frame stretched to the node's content size, in nine pieces when it can and as one
 * scaled picture otherwise. The factories that take a picture end in initWithSpriteFrame, which
 * stores the insets and passes the frame to setSpriteFrame, where the node may take the picture's
 * size. draw reads frame, insets, size and flips afresh each time, so changing one of them needs
 * no rebuilding.
 */
#include "engine/render/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/NineSlice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace kt {

Scale9Sprite* Scale9Sprite::create() {
    return make<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrame::create(file);
    return frame ? createWithSpriteFrame(frame, capInsets) : nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* sprite = new (std::nothrow) Scale9Sprite();
    if (sprite && sprite->initWithSpriteFrame(frame, capInsets))
        return static_cast<Scale9Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name),
                                 capInsets);
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !init()) return false;
    _capInsets = capInsets;
    setSpriteFrame(frame);
    return true;
}

// The first frame sets the content size even over one set earlier, so a preferred size has to come
// after it. Later frames keep the size unless a side is zero or less.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    const bool first = !_frame;
    _frame = frame;
    if (first || _contentSize.width <= 0 || _contentSize.height <= 0)
        setContentSize(frame->getOriginalSize());
}

bool Scale9Sprite::setTexture(const std::string& file) {
    SpriteFrame* frame = SpriteFrame::create(file);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_frame || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    const DrawStyle style{getDisplayedOpacity(), getDisplayedColor(), _blend};
    const Size original = _frame->getOriginalSize();
    const float W = _contentSize.width, H = _contentSize.height;
    AffineTransform toWorld = nodeToWorld;
    // Mirrors within the content box: with W = 100, x = 30 lands on -30 + 100 = 70. Applied before
    // nodeToWorld, it serves both ways of drawing below.
    if (_flippedX || _flippedY) {
        const AffineTransform flip{
            _flippedX ? -1.0f : 1.0f, 0, 0, _flippedY ? -1.0f : 1.0f, _flippedX ? W : 0.0f,
            _flippedY ? H : 0.0f};
        toWorld = AffineTransform::concat(flip, nodeToWorld);
    }

    if (_scale9Enabled &&
        drawNineSlice(renderer, *_frame, _capInsets, _contentSize, toWorld, style))
        return;
    // Reached when nine-slicing is off or drawNineSlice returns false. The test guards the
    // divisions: a 50 by 20 picture in a 100 by 60 node scales by 2 and 3.
    if (original.width <= 0 || original.height <= 0) return;
    const AffineTransform stretch =
        AffineTransform::scaling(W / original.width, H / original.height);
    renderer.drawPicture(
        _frame->picture(),
        AffineTransform::concat(AffineTransform::concat(_frame->pictureToNode(), stretch), toWorld),
        style);
}

}  // namespace kt
