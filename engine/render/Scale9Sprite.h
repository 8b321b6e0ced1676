#pragma once

#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace kt {

// A picture stretched to the node's content size in nine pieces: the corners keep their size,
// the edges stretch along one side and the centre along both. The cap insets are the centre
// piece's rectangle in the picture (points, y down from the top-left); an empty one (or the
// nine-slice switch turned off) stretches the whole picture like a sprite.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Null (one log line) when the picture cannot be loaded.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                   const Rect& capInsets = Rect());
    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    // Keeps the current picture when the file cannot be loaded.
    bool setTexture(const std::string& file);
    Texture* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }

    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }
    void setScale9Enabled(bool enabled) { _scale9Enabled = enabled; }
    bool isScale9Enabled() const { return _scale9Enabled; }
    // The untrimmed picture's size.
    Size getOriginalSize() const { return _frame ? _frame->getOriginalSize() : Size(); }
    // Content size, under the name nine-slice users expect.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<SpriteFrame> _frame;
    Rect _capInsets;
    bool _scale9Enabled = true;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blend;
};

}  // namespace kt
