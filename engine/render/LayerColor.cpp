/*
 * Fills the node's content box with one flat colour, which init splits into the node's own colour
 * and opacity, so a later change to either shows at the next draw.
 */
#include "engine/render/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace kt {

LayerColor* LayerColor::create() { return make<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) { return make<LayerColor>(color); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return make<LayerColor>(color, width, height);
}

bool LayerColor::init() { return init({0, 0, 0, 0}); }

bool LayerColor::init(const Color4B& color) {
    // The design area, which the no-border fit stretches over the whole screen.
    const Size size = Director::getInstance()->getWinSize();
    return init(color, size.width, size.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Node::init()) return false;
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Color3B c = getDisplayedColor();
    // The rectangle starts at the node's local origin and takes the current _contentSize, so
    // resizing the node after init is enough to change what is filled.
    renderer.fillRect({Vec2{}, _contentSize}, nodeToWorld, {c.r, c.g, c.b, getDisplayedOpacity()},
                      _blend);
}

}  // namespace kt
