#include "engine/ui/WidgetPicture.h"

#include <algorithm>
#include <array>

#include "engine/files/FileUtils.h"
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
    if (_sprite) _sprite->setAnchorPoint({0, 0});
    return bool(_sprite);
}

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

Size WidgetPicture::getSize() const { return empty() ? Size{} : _sprite->getContentSize(); }

void WidgetPicture::draw(Renderer& renderer, const AffineTransform& nodeToWorld, const Size& size,
                         uint8_t opacity, const Color3B& color) const {
    if (empty()) return;
    const Size own = _sprite->getContentSize();
    if (own.width <= 0 || own.height <= 0) return;
    _sprite->setScale(size.width / own.width, size.height / own.height);
    _sprite->updateDisplayedOpacity(opacity);
    _sprite->updateDisplayedColor(color);
    _sprite->draw(renderer,
                  AffineTransform::concat(_sprite->getNodeToParentTransform(), nodeToWorld));
}

namespace {

// Splits a source length into (start, middle, end) and a destination length likewise; the
// fixed ends shrink together when the destination is shorter than both.
void slice(float source, float destination, float low, float high, std::array<float, 3>& from,
           std::array<float, 3>& to) {
    low = std::clamp(low, 0.0f, source);
    high = std::clamp(high, 0.0f, source - low);
    from = {low, source - low - high, high};
    const float shrink =
        low + high > destination && low + high > 0 ? destination / (low + high) : 1;
    to = {low * shrink, std::max(0.0f, destination - (low + high) * shrink), high * shrink};
}

}  // namespace

void WidgetPicture::drawNineSlice(Renderer& renderer, const AffineTransform& nodeToWorld,
                                  const Size& size, const CapInsets& insets, uint8_t opacity,
                                  const Color3B& color) const {
    if (empty()) return;
    SpriteFrame* frame = _sprite->getSpriteFrame();
    const bool trimmed = frame->isRotated() ||
                         frame->getRect().size.width != frame->getOriginalSize().width ||
                         frame->getRect().size.height != frame->getOriginalSize().height;
    if (insets.empty() || trimmed) {
        draw(renderer, nodeToWorld, size, opacity, color);
        return;
    }
    const Picture whole = frame->picture();
    std::array<float, 3> sourceX, targetX, sourceY, targetY;
    slice(float(whole.region.width), size.width, insets.left, insets.right, sourceX, targetX);
    slice(float(whole.region.height), size.height, insets.top, insets.bottom, sourceY, targetY);
    const DrawStyle style{opacity, color, _sprite->getBlendFunc()};
    float sy = 0, top = size.height;  // picture rows run down, node rows up
    for (int row = 0; row < 3; ++row) {
        float sx = 0, left = 0;
        for (int column = 0; column < 3; ++column) {
            const float sw = sourceX[size_t(column)], sh = sourceY[size_t(row)];
            const float dw = targetX[size_t(column)], dh = targetY[size_t(row)];
            if (sw >= 1 && sh >= 1 && dw > 0 && dh > 0) {
                Picture cell = whole;
                cell.region = {whole.region.x + int(sx), whole.region.y + int(sy), int(sw),
                               int(sh)};
                const AffineTransform cellToNode{dw / sw, 0, 0, -dh / sh, left, top};
                renderer.drawPicture(cell, AffineTransform::concat(cellToNode, nodeToWorld), style);
            }
            sx += sw;
            left += dw;
        }
        sy += sourceY[size_t(row)];
        top -= targetY[size_t(row)];
    }
}

}  // namespace kt::ui
