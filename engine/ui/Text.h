#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace kt::ui {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A text label as a widget: the string, font file, size and alignment. With an area size the
// text wraps and aligns inside that box; without one the box fits the text.
class Text : public Widget {
public:
    static constexpr const char* kDefaultFont = "fonts/ComicNeue-Bold.otf";

    static Text* create();
    static Text* create(const std::string& text, const std::string& font, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return _font; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment) { _hAlignment = alignment; }
    TextHAlignment getTextHorizontalAlignment() const { return _hAlignment; }
    void setTextVerticalAlignment(TextVAlignment alignment) { _vAlignment = alignment; }
    TextVAlignment getTextVerticalAlignment() const { return _vAlignment; }
    // A fixed box (wrapping); a zero size lets the box follow the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _areaSize; }

private:
    std::string _text;
    std::string _font = kDefaultFont;
    float _fontSize = 24;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _areaSize;
};

}  // namespace kt::ui
