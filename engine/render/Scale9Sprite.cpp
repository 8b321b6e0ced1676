#include "engine/render/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace kt {

Scale9Sprite* Scale9Sprite::create() { return make<Scale9Sprite>(); }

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
    if (_flippedX || _flippedY) {
        const AffineTransform flip{
            _flippedX ? -1.0f : 1.0f, 0, 0, _flippedY ? -1.0f : 1.0f, _flippedX ? W : 0.0f,
            _flippedY ? H : 0.0f};
        toWorld = AffineTransform::concat(flip, nodeToWorld);
    }

    const bool sliced = _scale9Enabled && _capInsets.size.width > 0 && _capInsets.size.height > 0 &&
                        !_frame->isRotated() && original.width > 0 && original.height > 0;
    if (!sliced) {
        if (original.width <= 0 || original.height <= 0) return;
        const AffineTransform stretch =
            AffineTransform::scaling(W / original.width, H / original.height);
        renderer.drawPicture(
            _frame->picture(),
            AffineTransform::concat(AffineTransform::concat(_frame->pictureToNode(), stretch),
                                    toWorld),
            style);
        return;
    }

    // Columns and rows of the trimmed region (pixels, y down), from the insets in the picture.
    const Picture whole = _frame->picture();
    const float trimLeft =
        (original.width - _frame->getRect().size.width) / 2 + _frame->getOffset().x;
    const float trimTop =
        (original.height - _frame->getRect().size.height) / 2 - _frame->getOffset().y;
    const int regionW = whole.region.width, regionH = whole.region.height;
    auto clampTo = [](float v, int limit) { return std::clamp(int(std::lround(v)), 0, limit); };
    const int xs[4] = {0, clampTo(_capInsets.getMinX() - trimLeft, regionW),
                       clampTo(_capInsets.getMaxX() - trimLeft, regionW), regionW};
    const int ys[4] = {0, clampTo(_capInsets.getMinY() - trimTop, regionH),
                       clampTo(_capInsets.getMaxY() - trimTop, regionH), regionH};

    // Destination widths (points): the edges keep their size unless the box is too small.
    auto sizes = [](int a, int c, float total, float* out) {
        float first = float(a), last = float(c);
        if (first + last > total && first + last > 0) {
            const float k = total / (first + last);
            first *= k;
            last *= k;
        }
        out[0] = first;
        out[1] = std::max(0.0f, total - first - last);
        out[2] = last;
    };
    float widths[3], heights[3];
    sizes(xs[1], xs[3] - xs[2], W, widths);
    sizes(ys[1], ys[3] - ys[2], H, heights);

    float top = H;
    for (int row = 0; row < 3; ++row) {
        float left = 0;
        for (int column = 0; column < 3; ++column) {
            const int sw = xs[column + 1] - xs[column], sh = ys[row + 1] - ys[row];
            const float dw = widths[column], dh = heights[row];
            if (sw > 0 && sh > 0 && dw > 0 && dh > 0) {
                Picture piece = whole;
                piece.region = {whole.region.x + xs[column], whole.region.y + ys[row], sw, sh};
                const AffineTransform toNode{dw / float(sw), 0, 0, -dh / float(sh), left, top};
                renderer.drawPicture(piece, AffineTransform::concat(toNode, toWorld), style);
            }
            left += dw;
        }
        top -= heights[row];
    }
}

}  // namespace kt
