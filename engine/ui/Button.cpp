/*
 * Picks one of three pictures by the button's state, draws it plain or nine-sliced, and draws an
 * optional title over it. Loading the normal picture also sets the button's size unless nine-slice
 * is on. The title setters store their value and go through updateTitle, which makes, updates or
 * drops the label, so they may be called in any order. Wrapping and centring wait until drawing,
 * when the current box size is read.
 */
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
    // Clearing the picture leaves the size as it was, because fitToNormalPicture skips an empty
    // one.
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

// Turning nine-slice off snaps the size back to the normal picture; turning it on keeps the
// current size. Without it, a size set by hand is lost at the next normal picture load.
void Button::setScale9Enabled(bool enabled) {
    _scale9 = enabled;
    fitToNormalPicture();
}

void Button::fitToNormalPicture() {
    if (!_scale9 && !_normal.empty()) setContentSize(_normal.getSize());
}

// Disabled wins over pressed. A disabled button without a disabled picture can still show the
// pressed one while highlighted.
const WidgetPicture& Button::getShownPicture() const {
    if (!isEnabled() && !_disabled.empty()) return _disabled;
    if (isHighlighted() && !_pressed.empty()) return _pressed;
    return _normal;
}

void Button::setTitleText(const std::string& text) {
    _titleText = text;
    updateTitle();
}

void Button::setTitleFontName(const std::string& font) {
    _titleFont = font.empty() ? "fonts/ComicNeue-Bold.otf" : font;
    updateTitle();
}

void Button::setTitleFontSize(float size) {
    // Written as a negation so that NaN is refused along with zero and negative sizes; the old
    // size stays.
    if (!(size > 0)) return;
    _titleFontSize = size;
    updateTitle();
}

void Button::setTitleColor(const Color3B& color) {
    _titleColor = color;
    updateTitle();
}

// The label is made on the first title and again when the font changes; a font that cannot
// be read leaves no label (Font::load logs it once).
void Button::updateTitle() {
    if (_titleText.empty()) {
        _titleLabel.reset();
        return;
    }
    if (!_titleLabel || _titleLabelFont != _titleFont) {
        // Remembered even if the label cannot be made; the missing label alone makes the next
        // title change try again.
        _titleLabelFont = _titleFont;
        _titleLabel = Label::createWithTTF(_titleText, _titleFont, _titleFontSize, Size(),
                                           TextHAlignment::CENTER, TextVAlignment::CENTER);
        if (!_titleLabel) return;
    }
    // A label that is kept still has its old text, size and colour, so all three are set again.
    // Alpha stays at 255 because drawTitle applies the opacity.
    _titleLabel->setString(_titleText);
    _titleLabel->setFontSize(_titleFontSize);
    _titleLabel->setTextColor({_titleColor.r, _titleColor.g, _titleColor.b, 255});
}

void Button::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const WidgetPicture& picture = getShownPicture();
    if (_scale9)
        picture.drawNineSlice(renderer, nodeToWorld, getContentSize(), _capInsets,
                              getDisplayedOpacity(), getDisplayedColor());
    else
        picture.draw(renderer, nodeToWorld, getContentSize(), getDisplayedOpacity(),
                     getDisplayedColor());
    drawTitle(renderer, nodeToWorld);
}

// Centred in the button's box, wrapping at its width; the button's colour and opacity tint
// the title as they tint the picture.
void Button::drawTitle(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_titleLabel) return;
    const Size box = getContentSize();
    // Must come before the text is measured, as the wrap width decides its height. A new label is
    // made with an empty Size, so it gets its width here on its first draw.
    if (_titleLabel->getDimensions().width != box.width) _titleLabel->setDimensions(box.width, 0);
    const Size text = _titleLabel->getContentSize();
    // A 120 x 30 text in a 200 x 80 box moves by (40, 25); text larger than the box gives a
    // negative offset and sticks out evenly on both sides.
    const AffineTransform centred =
        AffineTransform::translation((box.width - text.width) / 2, (box.height - text.height) / 2);
    _titleLabel->setOpacity(getDisplayedOpacity());
    _titleLabel->setColor(getDisplayedColor());
    _titleLabel->draw(renderer, AffineTransform::concat(centred, nodeToWorld));
}

}  // namespace kt::ui
