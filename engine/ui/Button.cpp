#include "engine/ui/Button.h"

namespace kt::ui {

Button* Button::create() { return make<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureResType type) {
    Button* button = create();
    if (button) button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    if (name.empty())
        _normal.clear();
    else
        _normal.load(name, type);
    fitToNormalPicture();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    if (name.empty())
        _pressed.clear();
    else
        _pressed.load(name, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    if (name.empty())
        _disabled.clear();
    else
        _disabled.load(name, type);
}

void Button::setScale9Enabled(bool enabled) {
    _scale9 = enabled;
    fitToNormalPicture();
}

void Button::fitToNormalPicture() {
    if (!_scale9 && !_normal.empty()) setContentSize(_normal.getSize());
}

const WidgetPicture& Button::getShownPicture() const {
    if (!isEnabled() && !_disabled.empty()) return _disabled;
    if (isHighlighted() && !_pressed.empty()) return _pressed;
    return _normal;
}

void Button::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const WidgetPicture& picture = getShownPicture();
    if (_scale9)
        picture.drawNineSlice(renderer, nodeToWorld, getContentSize(), _capInsets,
                              getDisplayedOpacity(), getDisplayedColor());
    else
        picture.draw(renderer, nodeToWorld, getContentSize(), getDisplayedOpacity(),
                     getDisplayedColor());
}

}  // namespace kt::ui
