#pragma once

#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace kt {

// A picture on a node: a texture (or a part of one) or a sprite frame, with flips, the node's
// displayed opacity and colour (each channel scales the picture's), and a blend function.
// Its content size is the frame's untrimmed size.
class Sprite : public Node {
public:
    // An empty sprite (draws nothing until it gets a texture or frame).
    static Sprite* create();
    // Null (and one log line naming the file) when the picture cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the frame cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    // The whole texture becomes the frame (content size follows).
    void setTexture(Texture* texture);
    // Loads through the texture cache; keeps the current picture when it cannot be loaded.
    void setTexture(const std::string& file);
    Texture* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
    // A part of the current texture, in its pixels (y down).
    void setTextureRect(const Rect& rect, bool rotated = false);
    const Rect& getTextureRect() const;

    void setSpriteFrame(SpriteFrame* frame);
    // Keeps the current frame when the cache has no frame of that name.
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const { return _frame.get() == frame; }

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    RefPtr<SpriteFrame> _frame;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blend;
};

}  // namespace kt
