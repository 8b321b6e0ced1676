/*
 * Loads scalable fonts through FreeType and serves their metrics, glyph bitmaps, advances and
 * kerning in pixels. load() resolves the name, shares a face that is still in use, or reads the
 * bytes and opens a new one. Since the face is shared, so is its current size: a user calls
 * setPixelSize() before measuring or rendering, and not just once when the font is loaded.
 * FreeType counts in 1/64 pixel, hence the divisions by 64.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <set>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace kt {

namespace {

FT_Library library() {
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) log("font: FreeType does not start");
        return created;
    }();
    return instance;
}

std::string& defaultFontFile() {
    static std::string file;
    return file;
}

}  // namespace

Font::~Font() {
    if (_face) FT_Done_Face(_face);
}

void Font::setDefaultFile(const std::string& file) { defaultFontFile() = file; }

// The build copies the game's font into the asset tree; fonts are read from there only.
std::string Font::defaultFile() {
    if (!defaultFontFile().empty()) return defaultFontFile();
    return "fonts/ComicNeue-Bold.otf";
}

std::shared_ptr<Font> Font::load(const std::string& file) {
    // Weak references let a face go when its last user does. The key is the resolved path, so two
    // names for one file share a face.
    static std::map<std::string, std::weak_ptr<Font>> loaded;
    static std::set<std::string> reported;
    const std::string name = file.empty() ? defaultFile() : file;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    if (auto it = loaded.find(path); !path.empty() && it != loaded.end())
        if (std::shared_ptr<Font> font = it->second.lock()) return font;
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (reported.insert(name).second) log("font: " + name + ": " + why);
        return nullptr;
    };
    if (path.empty()) return fail("missing");
    if (!library()) return fail("no FreeType");
    std::shared_ptr<Font> font(new Font());
    font->_bytes = files->getDataFromFile(path);
    font->_path = path;
    if (font->_bytes.empty() ||
        FT_New_Memory_Face(library(), font->_bytes.data(), FT_Long(font->_bytes.size()), 0,
                           &font->_face) != 0 ||
        !font->_face)
        return fail("not a font FreeType can read");
    // setPixelSize() asks for arbitrary sizes, which a font made only of fixed bitmaps could not
    // give.
    if (!(font->_face->face_flags & FT_FACE_FLAG_SCALABLE)) return fail("not a scalable font");
    loaded[path] = font;
    return font;
}

bool Font::setPixelSize(float pixels) {
    // Written as !(pixels > 0) so that NaN is refused too.
    if (!_face || !(pixels > 0) || pixels > 2048) return false;
    if (pixels == _pixelSize) return true;
    // The size is in 1/64 point, and at 72 dpi a point is a pixel: 12.5 pixels become 800.
    if (FT_Set_Char_Size(_face, 0, FT_F26Dot6(std::lround(pixels * 64)), 72, 72) != 0) return false;
    _pixelSize = pixels;
    return true;
}

Font::Metrics Font::metrics() const {
    if (!_face || !_face->size) return {};
    const FT_Size_Metrics& m = _face->size->metrics;
    // FreeType's descender is negative below the baseline; the sign is flipped so that callers can
    // add it to the ascender.
    return {m.ascender / 64.0f, -m.descender / 64.0f, m.height / 64.0f};
}

bool Font::renderGlyph(char32_t codepoint, Glyph& out) {
    if (!_face) return false;
    if (FT_Load_Char(_face, FT_ULong(codepoint), FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = _face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank glyph such as a space has no rows, so its pixel mode does not matter and it still
    // succeeds with its advance.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) return false;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = slot->advance.x / 64.0f;
    out.coverage.assign(std::size_t(out.width) * out.height, 0);
    // FreeType's rows lie pitch bytes apart, which can be more than the width; the copy packs
    // them.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage[std::size_t(y) * out.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    return true;
}

float Font::advance(char32_t codepoint) {
    // Loaded with the same default hinting as in renderGlyph(), so measured widths match the drawn
    // advances.
    if (!_face || FT_Load_Char(_face, FT_ULong(codepoint), FT_LOAD_DEFAULT) != 0) return 0;
    return _face->glyph->advance.x / 64.0f;
}

float Font::kerning(char32_t left, char32_t right) const {
    if (!_face || !FT_HAS_KERNING(_face)) return 0;
    FT_Vector delta{};
    FT_Get_Kerning(_face, FT_Get_Char_Index(_face, FT_ULong(left)),
                   FT_Get_Char_Index(_face, FT_ULong(right)), FT_KERNING_DEFAULT, &delta);
    return delta.x / 64.0f;
}

}  // namespace kt
