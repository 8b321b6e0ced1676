/*
 * Works on the finished picture, one pixel at a time, through blend(). The node tree is first
 * flattened into a list of visible named nodes, parents before children, and each node's box is
 * carried from its own space to the world and on to pixels. Outline and label are then drawn node
 * by node, so a later node's marks cover those of an earlier one. A font that fails to load costs
 * the labels but not the outlines.
 */
#include "tools/scenepreview/NameOverlay.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace scenepreview {

namespace {

constexpr kt::Color4B kBox{255, 0, 170, 255};
constexpr kt::Color4B kLabelBack{40, 24, 34, 210};
constexpr kt::Color4B kLabelText{255, 255, 255, 255};
constexpr int kFontPixels = 15;

// Coverage (0 to 255) scales the colour's own alpha, so glyph edges fade smoothly. Pixels outside
// the image are dropped here, which lets callers draw past the border unchecked. For kLabelBack at
// full coverage a is 210, so red over white becomes (40 * 210 + 255 * 45) / 255 = 77.
void blend(kt::Image& image, int x, int y, kt::Color4B colour, int coverage) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height() || coverage <= 0) return;
    const kt::Color4B under = image.getPixel(x, y);
    const int a = colour.a * coverage / 255;
    auto mix = [a](int top, int bottom) { return uint8_t((top * a + bottom * (255 - a)) / 255); };
    image.setPixel(x, y,
                   {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b),
                    uint8_t(std::min(255, a + under.a * (255 - a) / 255))});
}

void line(kt::Image& image, kt::Vec2 from, kt::Vec2 to) {
    // At least one step, so a line of no length does not divide by zero below.
    const float steps = std::max(1.0f, (to - from).length());
    for (int i = 0; i <= int(steps); ++i) {
        const kt::Vec2 p = from + (to - from) * (float(i) / steps);
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy) blend(image, int(p.x) + dx, int(p.y) + dy, kBox, 255);
    }
}

class Font {
public:
    // A failure at either step leaves _face null, which is what ok() tests; width() and draw()
    // need a loaded face.
    explicit Font(const std::string& file) {
        if (FT_Init_FreeType(&_library) != 0) return;
        if (FT_New_Face(_library, file.c_str(), 0, &_face) != 0) {
            _face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(_face, 0, kFontPixels);
    }
    ~Font() {
        // The face goes first, because closing the library also destroys the faces it still owns.
        if (_face) FT_Done_Face(_face);
        if (_library) FT_Done_FreeType(_library);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    bool ok() const { return _face != nullptr; }

    int width(const std::string& text) const {
        int w = 0;
        // Advances are in 64ths of a pixel, so 640 >> 6 moves the pen 10 pixels.
        for (unsigned char c : text)
            if (FT_Load_Char(_face, c, FT_LOAD_DEFAULT) == 0)
                w += int(_face->glyph->advance.x >> 6);
        return w;
    }

    // Text with its baseline at (x, baseline), pixels y down.
    void draw(kt::Image& image, int x, int baseline, const std::string& text) const {
        for (unsigned char c : text) {
            if (FT_Load_Char(_face, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot glyph = _face->glyph;
            // bitmap_top counts upwards from the baseline, hence the subtraction. Rows are pitch
            // bytes apart, which can be more than the glyph's width.
            for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
                for (unsigned column = 0; column < glyph->bitmap.width; ++column)
                    blend(image, x + glyph->bitmap_left + int(column),
                          baseline - glyph->bitmap_top + int(row), kLabelText,
                          glyph->bitmap.buffer[row * unsigned(glyph->bitmap.pitch) + column]);
            x += int(glyph->advance.x >> 6);
        }
    }

private:
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

// A hidden node hides its whole subtree, while a node named "Audio" is skipped alone and its
// children are still visited.
void collectNamed(kt::Node* node, std::vector<kt::Node*>& named) {
    if (!node->isVisible()) return;
    if (!node->getName().empty() && node->getName() != "Audio") named.push_back(node);
    for (kt::Node* child : node->getChildren()) collectNamed(child, named);
}

}  // namespace

bool drawNodeNames(kt::Image& frame, kt::Node* root, const kt::AffineTransform& worldToPixels,
                   const std::string& fontFile) {
    const Font font(fontFile);
    std::vector<kt::Node*> named;
    collectNamed(root, named);
    for (kt::Node* node : named) {
        const kt::Size size = node->getContentSize();
        const kt::AffineTransform toPixels =
            kt::AffineTransform::concat(node->getNodeToWorldTransform(), worldToPixels);
        // Corners run round the box, so joining each to the next closes it, and a turned node gets
        // a turned outline.
        const kt::Vec2 corners[4] = {toPixels.apply({0, 0}), toPixels.apply({size.width, 0}),
                                     toPixels.apply({size.width, size.height}),
                                     toPixels.apply({0, size.height})};
        if (size.width > 0 && size.height > 0)
            for (int i = 0; i < 4; ++i) line(frame, corners[i], corners[(i + 1) % 4]);
        if (!font.ok()) continue;
        // The name on a dark pill at the box's top-left corner (its anchor for empty nodes).
        const kt::Vec2 at = size.width > 0 && size.height > 0 ? corners[3] : toPixels.apply({0, 0});
        // Four pixels of margin on either side of the text; of the 21 rows, 15 lie above the
        // baseline and 6 are left for descenders.
        const int w = font.width(node->getName()) + 8, h = kFontPixels + 6;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) blend(frame, int(at.x) + x, int(at.y) + y, kLabelBack, 255);
        font.draw(frame, int(at.x) + 4, int(at.y) + kFontPixels, node->getName());
    }
    return font.ok();
}

}  // namespace scenepreview
