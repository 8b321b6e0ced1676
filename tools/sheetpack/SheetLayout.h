#pragma once

#include "tools/sheetpack/RgbaImage.h"

#include <string>
#include <vector>

namespace sheetpack {

// One picture of a sheet: where its visible part sits in the sheet and in its own picture.
struct SheetFrame {
    std::string key;
    const RgbaImage* source = nullptr;
    int trimX = 0, trimY = 0, trimWidth = 0, trimHeight = 0;  // visible part, y down in the source
    int sheetX = 0, sheetY = 0;                               // top-left in the sheet, y down
};

struct Sheet {
    int width = 0;
    int height = 0;
    std::vector<SheetFrame> frames;  // in the order they were given
};

// Trims transparent borders (a fully transparent picture keeps one pixel), then packs the
// pieces on shelves, tallest first, trying several sheet widths and keeping the smallest
// area. `padding` transparent pixels separate pieces so filtering never bleeds between them.
Sheet packSheet(const std::vector<std::string>& keys, const std::vector<RgbaImage>& pictures,
                int padding);

RgbaImage composeSheet(const Sheet& sheet);

// The frames as an XML property list (see docs/scene-format.md, "Sprite sheets").
std::string sheetPlist(const Sheet& sheet, const std::string& textureFileName);

}  // namespace sheetpack
