/*
 * Scans a rendered texture column by column and notes the first and last opaque row of each,
 * giving two lists of equal length, indexed by x.
 */
#include "game/decoration/PicHelp.h"

#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"

namespace {

constexpr int kOpaqueAlpha = 150;

bool isOpaque(const kt::Image& image, int x, int y) {
    return static_cast<int>(image.pixel(x, y) >> 24) > kOpaqueAlpha;
}

}  // namespace

void PicHelp::caluteImage(kt::RenderTexture* texture, std::vector<int>& tops,
                          std::vector<int>& bottoms) {
    tops.clear();
    bottoms.clear();
    if (!texture) return;
    const kt::Image image = texture->newImage();  // rows from the top
    const int width = image.width();
    const int height = image.height();
    tops.reserve(static_cast<std::size_t>(width));
    bottoms.reserve(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        int first = -1;
        int last = -1;
        for (int row = 0; row < height; ++row) {
            if (!isOpaque(image, x, row)) continue;
            if (first < 0) first = row;
            last = row;
        }
        // Rows count down from the top while heights count up: opaque rows 20 to 69 of 100 give a
        // top of 80 and a bottom of 31.
        tops.push_back(first < 0 ? 0 : height - first);
        bottoms.push_back(last < 0 ? 0 : height - last);
    }
}
