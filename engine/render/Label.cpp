/*
 * Draws a text into a picture of its own and shows that picture as a node. Setters store a value
 * and call layout(), which decodes the text, wraps it, sizes the node and composites the glyphs
 * into a new texture. Layout works in pixels, at the node's size times the director's scale, so
 * the text is sharp on dense screens; the node's size stays in its own units. draw() lays out
 * again when that scale has changed, then draws the texture scaled back.
 */
#include "engine/render/Label.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace kt {

namespace {

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many bytes follow: 110 means 1, 1110 means 2 and 11110
        // means 3. A continuation byte or any other pattern gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The second test catches a sequence cut off by the end of the text. The added 1 for plain
        // ASCII keeps the last character from being taken for one.
        if (extra < 0 || i + std::size_t(extra) >= text.size() + (extra == 0)) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. For C3
        // A9, C3 & 1F is 3, and 3 << 6 | 29 gives E9, the letter é.
        char32_t code = extra == 0 ? c : c & (0x3f >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next >> 6) != 2) valid = false;
            code = code << 6 | (next & 0x3f);
        }
        if (!valid) {
            out += U'\uFFFD';
            // Only the lead byte is skipped, so a good character right after a broken sequence is
            // still read.
            ++i;
            continue;
        }
        out += code;
        i += std::size_t(extra) + 1;
    }
    return out;
}

// Adds up advances and kerning just as the pen moves in layout(), so alignment fits what is drawn.
// The result is in pixels at the font's current size, which must be set before.
float lineWidth(Font& font, const std::u32string& line) {
    float width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        width += font.advance(line[i]);
        if (i + 1 < line.size()) width += font.kerning(line[i], line[i + 1]);
    }
    return width;
}

// Greedy wrapping at spaces; a word wider than the line is broken between letters.
std::vector<std::u32string> wrap(Font& font, const std::u32string& paragraph, float maxWidth) {
    if (maxWidth <= 0 || lineWidth(font, paragraph) <= maxWidth) return {paragraph};
    std::vector<std::u32string> lines;
    std::u32string line;
    std::size_t start = 0;
    // The bound includes the end, so a paragraph that ends in a space still yields its last, empty
    // word.
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(U' ', start);
        if (end == std::u32string::npos) end = paragraph.size();
        std::u32string word = paragraph.substr(start, end - start);
        // Measured as a whole rather than by adding word widths, so the kerning around the space
        // counts.
        const std::u32string candidate = line.empty() ? word : line + U' ' + word;
        if (lineWidth(font, candidate) <= maxWidth) {
            line = candidate;
        } else {
            // The space at the break is in neither line: the finished line was stored before it
            // was added, and the next one starts with the word.
            if (!line.empty()) lines.push_back(line);
            line.clear();
            while (!word.empty() && lineWidth(font, word) > maxWidth) {
                // At least one letter is taken even when it is wider than the line; otherwise the
                // word would never shrink and the loop would not end.
                std::size_t fit = 1;
                while (fit < word.size() && lineWidth(font, word.substr(0, fit + 1)) <= maxWidth)
                    ++fit;
                lines.push_back(word.substr(0, fit));
                word.erase(0, fit);
            }
            line = word;
        }
        start = end + 1;
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    return make<Label>(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                   float fontSize, const Size& dimensions,
                                   TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // There are no system fonts to ask for: a name that is not a font file gets ours.
    const bool isFile = fontName.find('.') != std::string::npos;
    return make<Label>(text, isFile ? fontName : std::string(), fontSize, dimensions, hAlignment,
                       vAlignment);
}

Label::~Label() = default;

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize,
                 const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    _text = text;
    _fontSize = fontSize > 0 ? fontSize : 12;
    // Zero on an axis means that the text sets the size there; negative values are treated the
    // same way.
    _dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    // Comes last because it runs the first layout, which reads the fields set above. Without a
    // usable font, init fails.
    if (!setFontFile(fontFile)) return false;
    return true;
}

bool Label::setFontFile(const std::string& fontFile) {
    _fontFile = fontFile;
    _font = Font::load(fontFile);
    // Runs even when the font is null, so the old text's picture does not stay on screen.
    layout();
    return _font != nullptr;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    layout();
}

void Label::setFontSize(float size) {
    // Written as !(size > 0) so that NaN is ignored as well.
    if (!(size > 0) || size == _fontSize) return;
    _fontSize = size;
    layout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == _textColor) return;
    _textColor = color;
    // The colour is painted into the texture, so a change means drawing the glyphs again. The
    // node's displayed colour and opacity are applied in draw() and need no new layout.
    layout();
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    layout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    setAlignment(alignment, _vAlignment);
}
void Label::setVerticalAlignment(TextVAlignment alignment) { setAlignment(_hAlignment, alignment); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _hAlignment && v == _vAlignment) return;
    _hAlignment = h;
    _vAlignment = v;
    layout();
}

void Label::setLineSpacing(float spacing) {
    _lineSpacing = spacing;
    layout();
}

float Label::rasterScale() const {
    const float scale = Director::getInstance()->getScaleX();
    // A scale that is not positive counts as 1. The limits keep the text from becoming too coarse
    // or its picture too large.
    return std::clamp(scale > 0 ? scale : 1.0f, 0.25f, 8.0f);
}

void Label::layout() {
    _scale = rasterScale();
    _texture.reset();
    _lineCount = 0;
    // The font may be shared with labels of other sizes, so the size is set on every layout: 24 at
    // scale 2 asks for 48 pixels.
    if (!_font || !_font->setPixelSize(_fontSize * _scale)) {
        setContentSize(_dimensions);
        return;
    }
    const float k = _scale;
    const Font::Metrics metrics = _font->metrics();
    const float lineStep = metrics.lineHeight + _lineSpacing * k;

    std::vector<std::u32string> lines;
    const std::u32string text = decodeUtf8(_text);
    std::size_t start = 0;
    // Text after the last newline counts even when empty, so "a\n" gives two lines and an empty
    // text one. There is thus at least one line, which the height below relies on.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        for (auto& line : wrap(*_font, text.substr(start, end - start), _dimensions.width * k))
            lines.push_back(std::move(line));
        start = end + 1;
    }
    _lineCount = int(lines.size());

    std::vector<float> widths;
    float widest = 0;
    for (const auto& line : lines) {
        widths.push_back(lineWidth(*_font, line));
        widest = std::max(widest, widths.back());
    }
    const float textHeight =
        metrics.ascender + metrics.descender + lineStep * float(lines.size() - 1);
    // The box is rounded up in node units, then again in pixels: a widest line of 101 pixels at
    // scale 2 gives 50.5, a box of 51 and a picture 102 pixels wide.
    const float boxW = _dimensions.width > 0 ? _dimensions.width : std::ceil(widest / k);
    const float boxH = _dimensions.height > 0 ? _dimensions.height : std::ceil(textHeight / k);
    setContentSize({boxW, boxH});
    const int pixelsW = int(std::ceil(boxW * k)), pixelsH = int(std::ceil(boxH * k));
    Image image(pixelsW, pixelsH);
    // A text without width in a box without fixed width ends here: the node has its size but no
    // texture, and draw() skips it.
    if (image.empty()) return;

    float top = 0;
    if (_vAlignment == TextVAlignment::CENTER) top = (float(pixelsH) - textHeight) / 2;
    if (_vAlignment == TextVAlignment::BOTTOM) top = float(pixelsH) - textHeight;
    // pixman takes premultiplied 16-bit channels. Multiplying by 257 spreads 0..255 over 0..65535:
    // red 200 at alpha 128 gives 100, then 25700.
    const pixman_color_t colour{uint16_t(_textColor.r * _textColor.a / 255 * 257),
                                uint16_t(_textColor.g * _textColor.a / 255 * 257),
                                uint16_t(_textColor.b * _textColor.a / 255 * 257),
                                uint16_t(_textColor.a * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    Font::Glyph glyph;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        float pen = 0;
        if (_hAlignment == TextHAlignment::CENTER) pen = (float(pixelsW) - widths[n]) / 2;
        if (_hAlignment == TextHAlignment::RIGHT) pen = float(pixelsW) - widths[n];
        const float baseline = top + metrics.ascender + lineStep * float(n);
        const std::u32string& line = lines[n];
        for (std::size_t i = 0; i < line.size(); ++i) {
            const bool rendered = _font->renderGlyph(line[i], glyph);
            if (rendered && glyph.width > 0 && glyph.height > 0) {
                // pixman wants each row to start on a 4-byte boundary, so a glyph 5 pixels wide
                // gets rows of 8 bytes.
                const int stride = (glyph.width + 3) & ~3;
                std::vector<uint8_t> rows(std::size_t(stride) * glyph.height, 0);
                for (int y = 0; y < glyph.height; ++y)
                    std::copy_n(glyph.coverage.data() + std::size_t(y) * glyph.width, glyph.width,
                                rows.data() + std::size_t(y) * stride);
                pixman_image_t* mask =
                    pixman_image_create_bits(PIXMAN_a8, glyph.width, glyph.height,
                                             reinterpret_cast<uint32_t*>(rows.data()), stride);
                // The glyph's coverage masks the solid colour. Only the drawing position is
                // rounded; the pen keeps its fraction, so rounding errors do not add up along the
                // line.
                pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, image.pixmanImage(), 0, 0, 0,
                                         0, int(std::lround(pen)) + glyph.left,
                                         int(std::lround(baseline)) - glyph.top, glyph.width,
                                         glyph.height);
                // The mask borrows the memory of rows, so it is released while that vector still
                // exists.
                pixman_image_unref(mask);
            }
            // When rendering fails, glyph still holds the previous character, so the advance is
            // asked from the font instead.
            pen += rendered ? glyph.advance : _font->advance(line[i]);
            if (i + 1 < line.size()) pen += _font->kerning(line[i], line[i + 1]);
        }
    }
    pixman_image_unref(solid);
    _texture = Texture::create(std::move(image));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (rasterScale() != _scale) layout();  // the frame's density changed
    if (!_texture) return;
    const float k = _scale;
    // Picture rows run down from the top while the node's y runs up, so y is flipped as it is
    // scaled: at scale 2 a picture 60 pixels high has its top row at 30 and its bottom edge at 0.
    const AffineTransform toNode{1 / k, 0, 0, -1 / k, 0, float(_texture->getPixelsHigh()) / k};
    renderer.drawPicture(_texture->picture(), AffineTransform::concat(toNode, nodeToWorld),
                         {getDisplayedOpacity(), getDisplayedColor(), BlendFunc::normal()});
}

}  // namespace kt
