/*
 * Holds one sprite outside the node tree and draws it stretched over a size the caller gives. load
 * looks a name up as a sheet frame or a file and hands the result to setSpriteFrame or setTexture,
 * which create the sprite on first use. Drawing has no parent to inherit from, so transform,
 * opacity and colour are passed in on each call.
 */
#include "engine/ui/WidgetPicture.h"

#include <algorithm>
#include <array>

#include "engine/files/FileUtils.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace kt::ui {

bool WidgetPicture::exists(const std::string& name) {
    return !name.empty() && (SpriteFrameCache::getInstance()->hasSpriteFrame(name) ||
                             FileUtils::getInstance()->isFileExist(name));
}

bool WidgetPicture::ensureSprite() {
    if (!_sprite) _sprite = Sprite::create();
    // With the anchor in the corner, the scaled picture grows from the widget's origin and covers
    // exactly the size asked for.
    if (_sprite) _sprite->setAnchorPoint({0, 0});
    return bool(_sprite);
}

// PLIST tries the frame first, then the file; LOCAL tries the file, then the frame. An empty name
// clears the picture, while a name that is not found returns false and leaves the earlier one in
// place.
bool WidgetPicture::load(const std::string& name, TextureResType type) {
    if (name.empty()) {
        clear();
        return false;
    }
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    SpriteFrame* frame =
        type == TextureResType::PLIST ? frames->getSpriteFrameByName(name) : nullptr;
    if (!frame && FileUtils::getInstance()->isFileExist(name)) {
        if (Texture* texture = TextureCache::getInstance()->getOrLoad(name)) {
            setTexture(texture);
            // Set after setTexture, which has just stored the texture's path as the name. The
            // frame branch below needs the same order because setSpriteFrame clears the name.
            _name = name;
            return !empty();
        }
    }
    if (!frame) frame = frames->getSpriteFrameByName(name);
    if (!frame) return false;
    setSpriteFrame(frame);
    _name = name;
    return true;
}

void WidgetPicture::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !ensureSprite()) return;
    _sprite->setSpriteFrame(frame);
    _name.clear();
}

void WidgetPicture::setTexture(Texture* texture) {
    if (!texture || !ensureSprite()) return;
    _sprite->setTexture(texture);
    _name = texture->getPath();
}

void WidgetPicture::clear() {
    _sprite.reset();
    _name.clear();
}

Size WidgetPicture::getSize() const {
    return empty() ? Size{} : _sprite->getContentSize();
}

void WidgetPicture::draw(Renderer& renderer, const AffineTransform& nodeToWorld, const Size& size,
                         uint8_t opacity, const Color3B& color) const {
    if (empty()) return;
    const Size own = _sprite->getContentSize();
    if (own.width <= 0 || own.height <= 0) return;
    // A 50 by 20 picture over a size of 100 by 60 gets scales 2 and 3; the check above keeps a
    // zero side out of the division.
    _sprite->setScale(size.width / own.width, size.height / own.height);
    _sprite->updateDisplayedOpacity(opacity);
    _sprite->updateDisplayedColor(color);
    _sprite->draw(renderer,
                  AffineTransform::concat(_sprite->getNodeToParentTransform(), nodeToWorld));
}

void WidgetPicture::drawNineSlice(Renderer& renderer, const AffineTransform& nodeToWorld,
                                  const Size& size, const CapInsets& insets, uint8_t opacity,
                                  const Color3B& color) const {
    if (empty()) return;
    const SpriteFrame* frame = _sprite->getSpriteFrame();
    const Size original = frame->getOriginalSize();
    // The stretching middle: a 60 by 40 picture with insets of 10 left and right and 8 top and
    // bottom gives a 40 by 24 rectangle at (10, 8).
    const Rect centre{insets.left, insets.top, original.width - insets.left - insets.right,
                      original.height - insets.top - insets.bottom};
    const DrawStyle style{opacity, color, _sprite->getBlendFunc()};
    if (insets.empty() || !kt::drawNineSlice(renderer, *frame, centre, size, nodeToWorld, style))
        draw(renderer, nodeToWorld, size, opacity, color);
}

}  // namespace kt::ui
