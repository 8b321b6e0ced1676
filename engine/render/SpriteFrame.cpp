/*
 * Describes a part of a texture as shown in a node and derives what a draw needs: picture() gives
 * the pixel region, pictureToNode() the transform that places it. Both work from the values init()
 * stored and must treat the quarter turn alike, or the pixels land in the wrong place.
 */
#include "engine/render/SpriteFrame.h"

#include <cmath>

#include "engine/render/TextureCache.h"

namespace kt {

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2{}, texture->getContentSize()));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return make<SpriteFrame>(texture, rect, false, Vec2{}, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    return make<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::create(const std::string& file) {
    return createWithTexture(TextureCache::getInstance()->getOrLoad(file));
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::getInstance()->getOrLoad(file);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    // picture() uses _texture unchecked, so a null texture is refused here; a rectangle of zero
    // size passes.
    if (!texture || rect.size.width < 0 || rect.size.height < 0) return false;
    _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

Picture SpriteFrame::picture() const {
    // _rect keeps the unturned size, so the sides swap for a turned frame: one shown as 30 x 20
    // takes up 20 x 30 pixels.
    const float w = _rotated ? _rect.size.height : _rect.size.width;
    const float h = _rotated ? _rect.size.width : _rect.size.height;
    return _texture->picture({int(std::lround(_rect.origin.x)), int(std::lround(_rect.origin.y)),
                              int(std::lround(w)), int(std::lround(h))});
}

AffineTransform SpriteFrame::pictureToNode() const {
    // Lower-left corner of the trimmed part inside the untrimmed picture.
    const float x = (_originalSize.width - _rect.size.width) / 2 + _offset.x;
    // An original size of 100 x 80 with a 60 x 40 rectangle and offset (5, -10) gives x = 20 + 5 =
    // 25 and y = 20 - 10 = 10.
    const float y = (_originalSize.height - _rect.size.height) / 2 + _offset.y;
    // Stored turned clockwise: the frame's top-left is the region's top-right, so the
    // region's u runs up the frame and v runs right.
    if (_rotated) return {0, 1, 1, 0, x, y};
    // v runs down but node y runs up, so v is negated from the top edge: v = 0 lands on y +
    // height, v = height on y.
    return {1, 0, 0, -1, x, y + _rect.size.height};
}

}  // namespace kt
