/*
 * Shows one sprite frame at its own size, optionally mirrored. Files, textures, rectangles and
 * cached frame names are all turned into a SpriteFrame and end in setSpriteFrame, which stores it
 * and sizes the node to it. draw combines the frame's placement, the flips and the node's
 * transform into one matrix for the renderer. A sprite without a frame draws nothing.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace kt {

Sprite* Sprite::create() { return make<Sprite>(); }

// The factories below share this shape: a failed init deletes the half-made sprite and returns
// null, and a good one is returned autoreleased. Deleting is harmless when the allocation itself
// gave null.
Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithFile(file)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithFile(file, rect))
        return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithTexture(texture))
        return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithTexture(texture, rect, rotated))
        return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithSpriteFrame(frame))
        return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithSpriteFrameName(name))
        return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

// The anchor is the centre, so a 40 by 20 sprite is placed by its point (20, 10).
bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// A failed load arrives as a null texture, which initWithTexture turns into false.
bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::getInstance()->getOrLoad(file));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::getInstance()->getOrLoad(file);
    return texture && initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture* texture) {
    // The null test has to come first because the texture's size is read to build the full
    // rectangle.
    return texture && initWithTexture(texture, Rect(Vec2{}, texture->getContentSize()), false);
}

// init() runs before the frame is set, so the node is ready when setSpriteFrame changes its
// content size. The zero offset and rect.size as original size describe a picture with nothing
// trimmed off.
bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, Vec2{}, rect.size);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// Null removes the picture but leaves the content size as it was.
void Sprite::setTexture(Texture* texture) {
    if (!texture) {
        _frame.reset();
        return;
    }
    // Setting the texture already shown changes nothing, so a part chosen with setTextureRect
    // stays. Another texture starts over with a new frame and the size that comes with it.
    if (getTexture() == texture) return;
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
}

// When the load fails the current picture stays, unlike a null passed to the overload above.
void Sprite::setTexture(const std::string& file) {
    if (Texture* texture = TextureCache::getInstance()->getOrLoad(file)) setTexture(texture);
}

// Builds a new frame on the same texture rather than changing the current one, and the node takes
// the size of rect.
void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    Texture* texture = getTexture();
    if (!texture) return;
    setSpriteFrame(SpriteFrame::createWithTexture(texture, rect, rotated, Vec2{}, rect.size));
}

const Rect& Sprite::getTextureRect() const {
    // Static so that the returned reference stays valid when there is no frame.
    static const Rect none;
    return _frame ? _frame->getRect() : none;
}

// Each new frame overwrites the content size, including one set by hand. Null is ignored, so
// callers can pass on a failed lookup or frame creation and keep the current picture.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _frame = frame;
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_frame) return;
    AffineTransform toNode = _frame->pictureToNode();
    // Flips mirror the picture inside the node's own box.
    if (_flippedX || _flippedY) {
        // The mirror uses the untrimmed size, so trimmed margins change sides with the picture: at
        // width 40, x = 10 lands on -10 + 40 = 30. The content size is not read here, so changing
        // it does not stretch the picture.
        const Size size = _frame->getOriginalSize();
        const AffineTransform flip{_flippedX ? -1.0f : 1.0f,
                                   0,
                                   0,
                                   _flippedY ? -1.0f : 1.0f,
                                   _flippedX ? size.width : 0.0f,
                                   _flippedY ? size.height : 0.0f};
        // The flip follows pictureToNode because it works in node points, and it precedes
        // nodeToWorld so that the node's rotation and scale apply to the mirrored picture.
        toNode = AffineTransform::concat(toNode, flip);
    }
    renderer.drawPicture(_frame->picture(), AffineTransform::concat(toNode, nodeToWorld),
                         {getDisplayedOpacity(), getDisplayedColor(), _blend});
}

}  // namespace kt
