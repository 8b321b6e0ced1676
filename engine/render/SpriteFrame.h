#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace kt {

// A named part of a texture: the trimmed rectangle in the texture (pixels, y down from the
// top), whether it is stored turned a quarter turn clockwise, the offset of the trimmed
// part's centre from the untrimmed picture's centre (points, y up) and the untrimmed size.
class SpriteFrame : public Ref {
public:
    // The whole texture, or `rect` of it, untrimmed.
    static SpriteFrame* createWithTexture(Texture* texture);
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    // A picture file through the texture cache; null when it cannot be loaded.
    static SpriteFrame* create(const std::string& file);
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    bool init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture* getTexture() const { return _texture.get(); }
    // The frame's rectangle in the texture as shown (unturned width and height).
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

    // What a sprite of this frame draws: the region of the texture and where its pixels go in
    // a node of the original size (points, y up).
    Picture picture() const;
    AffineTransform pictureToNode() const;

private:
    RefPtr<Texture> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace kt
