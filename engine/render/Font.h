#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace kt {

// One TTF/OTF face through FreeType, loaded once per file and shared (see Font::load).
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The face of a font file (found through FileUtils); null, with one log line naming the
    // file the first time, when it is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& file);
    // The font used when none is named: the one set here, else the game's Comic Neue.
    static void setDefaultFile(const std::string& file);
    static std::string defaultFile();

    struct Glyph {
        int width = 0, height = 0;  // coverage bitmap, one byte per pixel, rows top down
        int left = 0, top = 0;      // bitmap position from the pen (top: up from the baseline)
        float advance = 0;          // pen movement in pixels
        std::vector<uint8_t> coverage;
    };
    // Metrics at a pixel size.
    struct Metrics {
        float ascender = 0, descender = 0, lineHeight = 0;
    };

    bool setPixelSize(float pixels);
    Metrics metrics() const;
    // A glyph at the current size; false when the font cannot render it.
    bool renderGlyph(char32_t codepoint, Glyph& out);
    float advance(char32_t codepoint);
    float kerning(char32_t left, char32_t right) const;
    const std::string& path() const { return _path; }

private:
    Font() = default;
    FT_FaceRec_* _face = nullptr;
    std::vector<uint8_t> _bytes;  // FreeType reads the face from memory we keep
    std::string _path;
    float _pixelSize = 0;
};

}  // namespace kt
