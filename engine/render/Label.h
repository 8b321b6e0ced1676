#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace kt {

class Font;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text from a TTF/OTF file: size in points, colour, several lines ('\n'), wrapping at the box
// width, horizontal and vertical alignment in the box. Without a box the label is as big as
// its text. Glyphs are drawn at the frame's pixel density, so text stays sharp when the design
// area is scaled up. The node's colour and opacity tint the text as they tint a sprite.
class Label : public Node {
public:
    // Null (one log line naming the file) when the font cannot be read. An empty font file
    // name means the default font (Font::defaultFile()).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                       float fontSize, const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    using Node::init;
    bool init(const std::string& text, const std::string& fontFile, float fontSize,
              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // False (the label shows nothing) when the font cannot be read.
    bool setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return _fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // The box; a width of 0 means no wrapping, a height of 0 means as high as the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // Extra points between lines.
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return _lineSpacing; }

    int getLineCount() const { return _lineCount; }
    Texture* getTexture() const { return _texture.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void layout();
    float rasterScale() const;

    std::string _text;
    std::string _fontFile;
    std::shared_ptr<Font> _font;
    float _fontSize = 12;
    Color4B _textColor{255, 255, 255, 255};
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _lineSpacing = 0;

    RefPtr<Texture> _texture;  // the laid-out text at _scale pixels per point
    float _scale = 1;
    int _lineCount = 0;
};

}  // namespace kt
