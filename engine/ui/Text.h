#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

namespace kt::ui {

// The label's alignments, so widget code and label code speak the same words.
using TextHAlignment = kt::TextHAlignment;
using TextVAlignment = kt::TextVAlignment;

// A text label as a widget: the string, font file, size and alignment. With an area size the
// text wraps and aligns inside that box; without one the box fits the text. It draws through
// a kt::Label it keeps to itself (not a child, so the widget's children stay the file's);
// the widget's colour and opacity tint the text. A font that cannot be read draws nothing
// (the font loader logs it once) while the settings are kept.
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
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return _hAlignment; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return _vAlignment; }
    // The colour of the glyphs before the widget's own colour tints them (white by default).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // A fixed box (wrapping); a zero size lets the box follow the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _areaSize; }
    // With an area size, resizing the widget (a layout stretch) resizes the text's box too.
    void setContentSize(const Size& size) override;

    // The label that draws the text; null while the font cannot be read.
    Label* getLabel() const { return _label.get(); }
    int getLineCount() const { return _label ? _label->getLineCount() : 0; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    bool hasArea() const { return _areaSize.width > 0 && _areaSize.height > 0; }
    // A label for the current font (null when it cannot be read), then its settings.
    void loadFont();
    void updateLabel();

    std::string _text;
    std::string _font = kDefaultFont;
    float _fontSize = 24;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor{255, 255, 255, 255};
    Size _areaSize;
    RefPtr<Label> _label;
};

}  // namespace kt::ui
