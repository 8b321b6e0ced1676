#pragma once

#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace kt {

class Renderer;

// An off-screen picture of a size in points (one pixel per point) that subtrees are drawn
// into; the node's own transform places it in the picture, its parents do not count.
//
// Like the classic engine, the texture holds the picture bottom row first, so a sprite that
// shows the texture upright is flipped vertically; getSprite() is already flipped, and
// newImage() gives rows from top to bottom. As a node, the render texture shows its sprite
// centred on its position.
class RenderTexture : public Node {
public:
    enum class Format { PNG, JPEG };

    // A zero, negative or absurd size gives a render texture with an empty picture (one log
    // line): drawing does nothing, newImage() is empty and saving fails.
    static RenderTexture* create(int widthPoints, int heightPoints);
    using Node::init;
    bool init(int widthPoints, int heightPoints);
    ~RenderTexture() override;

    bool isEmpty() const { return !_texture; }
    int getPixelsWide() const { return _texture ? _texture->getPixelsWide() : 0; }
    int getPixelsHigh() const { return _texture ? _texture->getPixelsHigh() : 0; }

    // Drawing: begin()/beginWithClear(), then drawNode() (or visit nodes with getRenderer()
    // and an identity parent transform), then end(). render() does all of it on a cleared
    // picture. What getRenderer() gives is good until end().
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void drawNode(Node* node);
    void end();
    void render(Node* node);
    void clear(float r, float g, float b, float a);
    Renderer& getRenderer();

    // The picture, rows from top to bottom (premultiplied, like every Image).
    Image newImage() const;
    // PNG keeps alpha, JPEG drops it; the format follows the extension unless given. False
    // when the path cannot be written or the picture is empty.
    bool saveToFile(const std::string& path) const;
    bool saveToFile(const std::string& path, Format format) const;

    Texture* getTexture() const { return _texture.get(); }
    Sprite* getSprite() const { return _sprite.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<Texture> _texture;
    RefPtr<Sprite> _sprite;
    std::unique_ptr<Renderer> _renderer;
    bool _drawing = false;
};

}  // namespace kt
