#include "engine/ui/Text.h"

namespace kt::ui {

Text* Text::create() { return make<Text>(); }

Text* Text::create(const std::string& text, const std::string& font, float fontSize) {
    Text* label = create();
    if (!label) return nullptr;
    label->setFontName(font);
    label->setFontSize(fontSize);
    label->setString(text);
    return label;
}

bool Text::init() { return Widget::init(); }

void Text::setString(const std::string& text) { _text = text; }

void Text::setFontName(const std::string& font) { _font = font.empty() ? kDefaultFont : font; }

void Text::setFontSize(float size) {
    if (size > 0) _fontSize = size;
}

void Text::setTextAreaSize(const Size& size) {
    _areaSize = size;
    if (size.width > 0 && size.height > 0) setContentSize(size);
}

}  // namespace kt::ui
