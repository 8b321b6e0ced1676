/*
 * Draws a panel's background, colour first and picture over it, and clips the panel's subtree when
 * asked. The clip is set around the whole base visit, so it is in force before anything of the
 * panel is drawn.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

namespace kt::ui {

Layout* Layout::create() { return make<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0, 0});
    return true;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    // An empty name takes the picture away instead of trying to load it.
    if (name.empty())
        _backgroundImage.clear();
    else
        _backgroundImage.load(name, type);
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size size = getContentSize();
    if (_backgroundColor) {
        // Both opacities multiply: 128 under a displayed 128 gives 128 * 128 / 255 = 64. The tint
        // scales each colour channel the same way.
        const auto alpha = uint8_t(_backgroundOpacity * getDisplayedOpacity() / 255);
        const Color3B tint = getDisplayedColor();
        const Color4B fill{uint8_t(_backgroundColor->r * tint.r / 255),
                           uint8_t(_backgroundColor->g * tint.g / 255),
                           uint8_t(_backgroundColor->b * tint.b / 255), alpha};
        if (alpha > 0) renderer.fillRect({Vec2{}, size}, nodeToWorld, fill);
    }
    if (_backgroundScale9)
        _backgroundImage.drawNineSlice(renderer, nodeToWorld, size, _backgroundInsets,
                                       getDisplayedOpacity(), getDisplayedColor());
    else
        _backgroundImage.draw(renderer, nodeToWorld, size, getDisplayedOpacity(),
                              getDisplayedColor());
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!_clipping) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform toWorld =
        AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    // The rectangle is in the panel's own space, so it needs toWorld, while the base visit takes
    // the parent's transform. When the push returns false, the whole subtree is skipped.
    if (renderer.pushClipRect({Vec2{}, getContentSize()}, toWorld))
        Widget::visit(renderer, parentToWorld);
    // Runs after a false push too, so each push has its pop.
    renderer.popClip();
}

}  // namespace kt::ui
