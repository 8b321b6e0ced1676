/*
 * Keeps the settings of a text in plain fields and pushes them into a private label that does the
 * drawing. The setters store their value and go on to updateLabel, while a font change goes
 * through loadFont, which replaces the label itself. Size runs in two directions: with an area the
 * box dictates the label's dimensions, without one the label's measured size becomes the widget's
 * content size.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace kt::ui {

Text* Text::create() { return make<Text>(); }

Text* Text::create(const std::string& text, const std::string& font, float fontSize) {
    Text* label = create();
    if (!label) return nullptr;
    label->setFontSize(fontSize);
    label->setString(text);
    label->setFontName(font);
    return label;
}

bool Text::init() {
    if (!Widget::init()) return false;
    loadFont();
    return true;
}

void Text::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateLabel();
}

void Text::setFontName(const std::string& font) {
    const std::string name = font.empty() ? kDefaultFont : font;
    // The same name is skipped only while a label exists, so setting it again after a failed load
    // tries once more.
    if (name == _font && _label) return;
    _font = name;
    loadFont();
}

void Text::setFontSize(float size) {
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(size > 0) || size == _fontSize) return;
    _fontSize = size;
    updateLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _hAlignment = alignment;
    updateLabel();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _vAlignment = alignment;
    updateLabel();
}

void Text::setTextColor(const Color4B& color) {
    _textColor = color;
    updateLabel();
}

void Text::setTextAreaSize(const Size& size) {
    _areaSize = Size(std::max(0.0f, size.width), std::max(0.0f, size.height));
    if (hasArea()) Widget::setContentSize(_areaSize);
    updateLabel();
}

void Text::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Zero or negative sizes never replace the area, as that would switch the text back to
    // following its own size.
    if (hasArea() && size != _areaSize && size.width > 0 && size.height > 0) {
        _areaSize = size;
        updateLabel();
    }
}

void Text::loadFont() {
    // Font::load finds the file through FileUtils and logs a bad one once.
    _label = Label::createWithTTF(_text, _font, _fontSize, Size(), _hAlignment, _vAlignment);
    updateLabel();
}

void Text::updateLabel() {
    // Without a label the settings simply wait in the fields until loadFont makes one.
    if (!_label) return;
    _label->setFontSize(_fontSize);
    _label->setString(_text);
    _label->setTextColor(_textColor);
    _label->setAlignment(_hAlignment, _vAlignment);
    _label->setDimensions(_areaSize.width, _areaSize.height);
    // The label's box is the widget's: its own when fixed, the text's otherwise.
    if (!hasArea()) Widget::setContentSize(_label->getContentSize());
}

void Text::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_label || _text.empty()) return;
    // The label is not in the tree: hand it what the widget shows.
    _label->setOpacity(getDisplayedOpacity());
    _label->setColor(getDisplayedColor());
    _label->draw(renderer, nodeToWorld);
}

}  // namespace kt::ui
